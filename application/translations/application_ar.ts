<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>MainWindow</name>
    <message>
        <source>About Application</source>
        <translation>عن Application</translation>
    </message>
    <message>
        <source>The &lt;b&gt;Application&lt;/b&gt; example demonstrates how to write modern GUI applications using Qt, with a menu bar, toolbars, and a status bar.</source>
        <translation>يوضّح المثال &lt;b&gt;Application&lt;/b&gt; كيفية كتابة تطبيقات رسومية حديثة باستخدام كيوت، مع شريط قوائم وأشرطة أدوات وشريط حالة.</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;جديد</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Create a new file</source>
        <translation>أنشئ ملفًا جديدًا</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>ا&amp;فتح...</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Open an existing file</source>
        <translation>افتح ملفًا موجودًا</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>ا&amp;حفظ</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save the document to disk</source>
        <translation>احفظ المستند في القرص</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>احفظ &amp;باسم...</translation>
    </message>
    <message>
        <source>Save the document under a new name</source>
        <translation>احفظ المستند باسم جديد</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>أ&amp;نهِ</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Exit the application</source>
        <translation>أنهِ التطبيق</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;قصّ</translation>
    </message>
    <message>
        <source>Ctrl+X</source>
        <translation>Ctrl+X</translation>
    </message>
    <message>
        <source>Cut the current selection&apos;s contents to the clipboard</source>
        <translation>قصّ محتوى التحديد الحالي إلى الحافظة</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>ا&amp;نسخ</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Copy the current selection&apos;s contents to the clipboard</source>
        <translation>انسخ محتوى التحديد الحالي إلى الحافظة</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>أل&amp;صق</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Ctrl+V</translation>
    </message>
    <message>
        <source>Paste the clipboard&apos;s contents into the current selection</source>
        <translation>ألصق محتوى الحافظة مكان التحديد الحالي</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;عن</translation>
    </message>
    <message>
        <source>Show the application&apos;s About box</source>
        <translation>اعرض مربّع «عن» للتطبيق</translation>
    </message>
    <message>
        <source>About &amp;Qt</source>
        <translation>عن &amp;كيوت</translation>
    </message>
    <message>
        <source>Show the Qt library&apos;s About box</source>
        <translation>اعرض مربّع «عن» لمكتبة كيوت</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;ملف</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;تحرير</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>م&amp;ساعدة</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ملف</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تحرير</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>جاهز</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>The document has been modified.
Do you want to save your changes?</source>
        <translation>عُدِّل المستند.
هل تريد حفظ التغييرات؟</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>تعذّرت قراءة الملف %1:
%2.</translation>
    </message>
    <message>
        <source>Some bytes in file %1 cannot be read as %2 text.
They are shown as replacement characters (�), and saving the file writes those characters in place of the original bytes.</source>
        <translation>تعذّرت قراءة بعض البايتات في الملف %1 كنص %2.
تُعرض كمحارف بديلة (�)، وحفظ الملف يكتب هذه المحارف مكان البايتات الأصلية.</translation>
    </message>
    <message>
        <source>File loaded</source>
        <translation>حُمِّل الملف</translation>
    </message>
    <message>
        <source>; its whole new text is kept in %1</source>
        <translation>؛ نصّه الجديد كاملًا محفوظ في %1</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>تعذّرت كتابة الملف %1:
%2.</translation>
    </message>
    <message>
        <source>File saved</source>
        <translation>حُفِظ الملف</translation>
    </message>
    <message>
        <source>%1[*] - %2</source>
        <translation>%1[*] - %2</translation>
    </message>
    <message>
        <source>Loading %1%; editable once loaded</source>
        <translation>جارٍ التحميل %1%؛ يمكن التحرير بعد اكتمال التحميل</translation>
    </message>
    <message>
        <source>Loading, %1 so far; editable once loaded</source>
        <translation>جارٍ التحميل، %1 حتى الآن؛ يمكن التحرير بعد اكتمال التحميل</translation>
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
