<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="he">
<context>
    <name>MainWindow</name>
    <message>
        <source>About Application</source>
        <translation>על אודות Application</translation>
    </message>
    <message>
        <source>The &lt;b&gt;Application&lt;/b&gt; example demonstrates how to write modern GUI applications using Qt, with a menu bar, toolbars, and a status bar.</source>
        <translation>הדוגמה &lt;b&gt;Application&lt;/b&gt; מראה כיצד לכתוב בעזרת Qt יישומים גרפיים מודרניים, עם שורת תפריטים, סרגלי כלים ושורת מצב.</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;חדש</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Create a new file</source>
        <translation>יצירת קובץ חדש</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;פתיחה...</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Open an existing file</source>
        <translation>פתיחת קובץ קיים</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;שמירה</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save the document to disk</source>
        <translation>שמירת המסמך בדיסק</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>שמירה &amp;בשם...</translation>
    </message>
    <message>
        <source>Save the document under a new name</source>
        <translation>שמירת המסמך בשם חדש</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;יציאה</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Exit the application</source>
        <translation>יציאה מהיישום</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;גזירה</translation>
    </message>
    <message>
        <source>Ctrl+X</source>
        <translation>Ctrl+X</translation>
    </message>
    <message>
        <source>Cut the current selection&apos;s contents to the clipboard</source>
        <translation>גזירת תוכן הבחירה הנוכחית אל לוח הגזירים</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>ה&amp;עתקה</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Copy the current selection&apos;s contents to the clipboard</source>
        <translation>העתקת תוכן הבחירה הנוכחית אל לוח הגזירים</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>ה&amp;דבקה</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Ctrl+V</translation>
    </message>
    <message>
        <source>Paste the clipboard&apos;s contents into the current selection</source>
        <translation>הדבקת תוכן לוח הגזירים במקום הבחירה הנוכחית</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>על &amp;אודות</translation>
    </message>
    <message>
        <source>Show the application&apos;s About box</source>
        <translation>הצגת חלון ״על אודות״ של היישום</translation>
    </message>
    <message>
        <source>About &amp;Qt</source>
        <translation>על אודות &amp;Qt</translation>
    </message>
    <message>
        <source>Show the Qt library&apos;s About box</source>
        <translation>הצגת חלון ״על אודות״ של ספריית Qt</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;קובץ</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;עריכה</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ע&amp;זרה</translation>
    </message>
    <message>
        <source>File</source>
        <translation>קובץ</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>עריכה</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>מוכן</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>The document has been modified.
Do you want to save your changes?</source>
        <translation>המסמך השתנה.
לשמור את השינויים?</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>לא ניתן לקרוא את הקובץ %1:
%2.</translation>
    </message>
    <message>
        <source>Some bytes in file %1 cannot be read as %2 text.
They are shown as replacement characters (�), and saving the file writes those characters in place of the original bytes.</source>
        <translation>לא ניתן לקרוא בתים מסוימים בקובץ %1 כטקסט %2.
הם מוצגים כתווי החלפה (�), ושמירת הקובץ כותבת את התווים האלה במקום הבתים המקוריים.</translation>
    </message>
    <message>
        <source>File loaded</source>
        <translation>הקובץ נטען</translation>
    </message>
    <message>
        <source>; its whole new text is kept in %1</source>
        <translation>; הטקסט החדש שלו נשמר במלואו ב־%1</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>לא ניתן לכתוב את הקובץ %1:
%2.</translation>
    </message>
    <message>
        <source>File saved</source>
        <translation>הקובץ נשמר</translation>
    </message>
    <message>
        <source>%1[*] - %2</source>
        <translation>%1[*] - %2</translation>
    </message>
    <message>
        <source>Loading %1%; editable once loaded</source>
        <translation>טוען %1%; ניתן לערוך לאחר סיום הטעינה</translation>
    </message>
    <message>
        <source>Loading, %1 so far; editable once loaded</source>
        <translation>טוען, %1 עד כה; ניתן לערוך לאחר סיום הטעינה</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>RTL</translation>
    </message>
</context>
</TS>
