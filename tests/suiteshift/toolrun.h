#ifndef TOOLRUN_H
#define TOOLRUN_H

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>

// Runs the built migration tool as a user would, and keeps what it said and how it ended.
namespace ToolRun
{

struct Run
{
    QByteArray out;
    QByteArray err;
    int exitCode = -1; // the signal's number when it crashed
    bool crashed = false;
};

struct Options
{
    int fileSizeLimitBlocks = 0; // as the shell's ulimit -f counts them
    bool fileSizeSignalIgnored = true; // with a limit: whether SIGXFSZ is ignored beforehand
    bool asUnprivilegedUser = false; // through setpriv, as nobody:nogroup without other groups
    QString program; // a copy of the tool to run instead of the built one
};

inline QString program()
{
    return QStringLiteral(SUITESHIFT_PATH);
}

// The command line that puts the options into effect, through a shell that then execs the
// tool, so that the tool's own end is what the test sees.
inline QStringList commandLine(const QStringList &arguments, const Options &options)
{
    QString script;
    if (options.fileSizeLimitBlocks > 0) {
        if (options.fileSizeSignalIgnored) {
            script += QStringLiteral("trap '' XFSZ; ");
        }
        script += QStringLiteral("ulimit -f %1; ").arg(options.fileSizeLimitBlocks);
    }
    script += options.asUnprivilegedUser
        ? QStringLiteral("exec setpriv --reuid=nobody --regid=nogroup --clear-groups \"$0\" \"$@\"")
        : QStringLiteral("exec \"$0\" \"$@\"");
    const QString tool = options.program.isEmpty() ? program() : options.program;
    return QStringList { QStringLiteral("/bin/sh"), QStringLiteral("-c"), script, tool } + arguments;
}

inline Run finish(QProcess &process)
{
    if (!process.waitForFinished(60000)) {
        qWarning("suiteshift did not finish");
    }
    Run run;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    return run;
}

// Runs the program in the given directory; with a file-size limit, through a shell that
// ignores SIGXFSZ so that a write past the limit fails instead of killing the program.
inline Run runTool(const QString &directory, const QStringList &arguments, const Options &options)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    if (options.fileSizeLimitBlocks > 0 || options.asUnprivilegedUser) {
        const QStringList command = commandLine(arguments, options);
        process.start(command.first(), command.mid(1));
    } else {
        process.start(program(), arguments);
    }
    process.closeWriteChannel();
    return finish(process);
}

inline Run runTool(const QString &directory, const QStringList &arguments, int fileSizeLimitBlocks = 0)
{
    Options options;
    options.fileSizeLimitBlocks = fileSizeLimitBlocks;
    return runTool(directory, arguments, options);
}

inline bool fatalEnd(const Run &run)
{
    // qFatal aborts; a shell between reports that as status 128 + SIGABRT.
    return run.crashed || run.exitCode == 134;
}

// The end of a fatal message (an abort), not of a signal from outside, such as SIGXFSZ.
inline bool abortedOnMessage(const Run &run)
{
    return run.crashed ? run.exitCode == SIGABRT : run.exitCode == 128 + SIGABRT;
}

} // namespace ToolRun

#endif
