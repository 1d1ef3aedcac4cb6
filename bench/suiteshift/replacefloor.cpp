// The least that replacing files safely costs: each file is copied to a temporary file
// beside it, synced and renamed over the original, and the folder is synced so that the
// rename lasts.
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    std::vector<char> buffer;
    for (int i = 1; i < argc; ++i) {
        const int in = ::open(argv[i], O_RDONLY);
        struct stat status;
        if (in < 0 || ::fstat(in, &status) != 0) {
            std::perror(argv[i]);
            return 1;
        }
        buffer.resize(size_t(status.st_size));
        if (::read(in, buffer.data(), buffer.size()) != ssize_t(buffer.size())) {
            std::perror(argv[i]);
            return 1;
        }
        ::close(in);
        std::string temporary = std::string(argv[i]) + ".XXXXXX";
        const int out = ::mkstemp(temporary.data());
        if (out < 0 || ::write(out, buffer.data(), buffer.size()) != ssize_t(buffer.size()) || ::fsync(out) != 0
            || ::close(out) != 0 || ::rename(temporary.c_str(), argv[i]) != 0) {
            std::perror(argv[i]);
            return 1;
        }
        const std::string name = argv[i];
        const std::string::size_type slash = name.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (folderFd < 0 || ::fsync(folderFd) != 0 || ::close(folderFd) != 0) {
            std::perror(folder.c_str());
            return 1;
        }
    }
    return 0;
}
