<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>MainWindow</name>
    <message>
        <source>About Application</source>
        <translation>Sobre o Application</translation>
    </message>
    <message>
        <source>The &lt;b&gt;Application&lt;/b&gt; example demonstrates how to write modern GUI applications using Qt, with a menu bar, toolbars, and a status bar.</source>
        <translation>O exemplo &lt;b&gt;Application&lt;/b&gt; demonstra como escrever aplicativos gráficos modernos com o Qt, com uma barra de menus, barras de ferramentas e uma barra de status.</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Novo</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Create a new file</source>
        <translation>Criar um novo arquivo</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Abrir...</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Open an existing file</source>
        <translation>Abrir um arquivo existente</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Salvar</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save the document to disk</source>
        <translation>Salvar o documento no disco</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Salvar &amp;como...</translation>
    </message>
    <message>
        <source>Save the document under a new name</source>
        <translation>Salvar o documento com um novo nome</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>Sai&amp;r</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Exit the application</source>
        <translation>Sair do aplicativo</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Recor&amp;tar</translation>
    </message>
    <message>
        <source>Ctrl+X</source>
        <translation>Ctrl+X</translation>
    </message>
    <message>
        <source>Cut the current selection&apos;s contents to the clipboard</source>
        <translation>Recortar o conteúdo da seleção atual para a área de transferência</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copiar</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Copy the current selection&apos;s contents to the clipboard</source>
        <translation>Copiar o conteúdo da seleção atual para a área de transferência</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>Co&amp;lar</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Ctrl+V</translation>
    </message>
    <message>
        <source>Paste the clipboard&apos;s contents into the current selection</source>
        <translation>Colar o conteúdo da área de transferência no lugar da seleção atual</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Sobre</translation>
    </message>
    <message>
        <source>Show the application&apos;s About box</source>
        <translation>Mostrar a caixa Sobre do aplicativo</translation>
    </message>
    <message>
        <source>About &amp;Qt</source>
        <translation>Sobre o &amp;Qt</translation>
    </message>
    <message>
        <source>Show the Qt library&apos;s About box</source>
        <translation>Mostrar a caixa Sobre da biblioteca Qt</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Arquivo</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Editar</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Aj&amp;uda</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Pronto</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>The document has been modified.
Do you want to save your changes?</source>
        <translation>O documento foi modificado.
Deseja salvar as alterações?</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>Não foi possível ler o arquivo %1:
%2.</translation>
    </message>
    <message>
        <source>Some bytes in file %1 cannot be read as %2 text.
They are shown as replacement characters (�), and saving the file writes those characters in place of the original bytes.</source>
        <translation>Alguns bytes do arquivo %1 não podem ser lidos como texto %2.
Eles são mostrados como caracteres de substituição (�), e salvar o arquivo grava esses caracteres no lugar dos bytes originais.</translation>
    </message>
    <message>
        <source>File loaded</source>
        <translation>Arquivo carregado</translation>
    </message>
    <message>
        <source>; its whole new text is kept in %1</source>
        <translation>; todo o seu novo texto foi mantido em %1</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>Não foi possível gravar o arquivo %1:
%2.</translation>
    </message>
    <message>
        <source>File saved</source>
        <translation>Arquivo salvo</translation>
    </message>
    <message>
        <source>%1[*] - %2</source>
        <translation>%1[*] - %2</translation>
    </message>
    <message>
        <source>Loading %1%; editable once loaded</source>
        <translation>Carregando %1%; editável após o carregamento</translation>
    </message>
    <message>
        <source>Loading, %1 so far; editable once loaded</source>
        <translation>Carregando, %1 até agora; editável após o carregamento</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>LTR</translation>
    </message>
</context>
</TS>
