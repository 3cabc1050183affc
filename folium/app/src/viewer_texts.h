#pragma once
// The report viewer's own texts. The interface of this build is Japanese;
// the texts quoted by the design of the viewer are used exactly, the rest is
// written in the same style.

namespace folium::txt {

inline constexpr const char* kMainTitle = " Folium";
inline constexpr const char* kDocumentType = "Folium.Document";

// Menus.
inline constexpr const char* kMenuFile = "ﾌｧｲﾙ(&F)";
inline constexpr const char* kMenuView = "表示(&V)";
inline constexpr const char* kMenuWindow = "ｳｨﾝﾄﾞｳ(&W)";
inline constexpr const char* kMenuHelp = "ﾍﾙﾌﾟ(&H)";

// Document commands: menu text, and after "\n" the tool tip where one exists.
inline constexpr const char* kOpen = "開く(&O)...\tCtrl+O";
inline constexpr const char* kClose = "閉じる(&C)";
inline constexpr const char* kSaveAs = "名前を付けて保存(&A) ...";
inline constexpr const char* kReload = "再読込み(&L)";
inline constexpr const char* kPrint = "印刷(&P)...\tCtrl+P";
inline constexpr const char* kPrintSetup = "印刷設定(&S)...";
inline constexpr const char* kGoToPage = "選択ﾍﾟｰｼﾞに行く\nﾍﾟｰｼﾞ送り";
inline constexpr const char* kContents = "内容ﾃｰﾌﾞﾙ切替\n内容";
inline constexpr const char* kReportOptions = "ﾚﾎﾟｰﾄ ｵﾍﾟｼｮﾝの変更\nｵﾌﾟｼｮﾝ";
inline constexpr const char* kOutputWindow = "出力ｳｨﾝﾄﾞｳの表示/非表示\n出力ｳｨﾝﾄﾞｳ切替";
inline constexpr const char* kTabs = "ﾀﾌﾞ表示切替";
inline constexpr const char* kHtmlSource = "HTMLｿｰｽを開く";
inline constexpr const char* kMacroStudio = "ﾏｸﾛｽﾀｼﾞｵの呼び出し";
inline constexpr const char* kExit = "終了(&X)";
inline constexpr const char* kCascade = "重ねて表示(&C)";
inline constexpr const char* kTile = "並べて表示(&T)";
inline constexpr const char* kAbout = "ﾊﾞｰｼﾞｮﾝ情報(&A)...";
inline constexpr const char* kAddress = "ｱﾄﾞﾚｽ";

// Messages.
inline constexpr const char* kCannotMakeHtml = "<%s>からHTMLﾌｧｲﾙが作れません。";
inline constexpr const char* kPageStatus = "%s %d/%d";
inline constexpr const char* kPageWord = "ﾍﾟｰｼﾞ";
inline constexpr const char* kIniNotWritten = "INIﾌｧｲﾙが書けません。";
inline constexpr const char* kPrintFailed = "Cannot print file!";
inline constexpr const char* kPrintFailedCaption = "Error";
inline constexpr const char* kPrintingPage = "ﾍﾟｰｼﾞ印刷 %d.";
inline constexpr const char* kPageNumber = "%d";
inline constexpr const char* kScriptFailed = "ｽｸﾘﾌﾟﾄにｴﾗｰがあります。ｴﾗｰまでに作られたﾍﾟｰｼﾞを表示します。";
inline constexpr const char* kSaveFailed = "HTMLﾌｧｲﾙを保存できません。\n\n%s";
inline constexpr const char* kSaveRefused =
    "ｽｸﾘﾌﾟﾄにｴﾗｰがあるため保存できません。ｽｸﾘﾌﾟﾄを直して再読込みしてください。";
inline constexpr const char* kPdfFailed = "PDFﾌｧｲﾙを書けません。\n\n%s";
inline constexpr const char* kNoMacroStudio = "ﾏｸﾛｽﾀｼﾞｵを開けません (ｽｸﾘﾌﾟﾄ ｴﾃﾞｨﾀがありません)。";
inline constexpr const char* kNoHtmlSource = "HTMLｿｰｽがありません。";

// Dialogs and windows.
inline constexpr const char* kOpenFilter = "ﾚﾎﾟｰﾄ ｽｸﾘﾌﾟﾄ (*.m *.mp)";
inline constexpr const char* kSaveFilter = "HTML-ﾌｧｲﾙ (*.htm)";
inline constexpr const char* kPdfFilter = "PDF (*.pdf)";
inline constexpr const char* kGoToPageTitle = "ﾍﾟｰｼﾞ送り";
inline constexpr const char* kGoToPageLabel = "ﾍﾟｰｼﾞ:";
inline constexpr const char* kOutputTitle = "出力";
inline constexpr const char* kHtmlTab = "HTML";
inline constexpr const char* kSourceTab = "Source";
inline constexpr const char* kDebugTitle = "Debug";
inline constexpr const char* kAboutText = "Folium: ﾚﾎﾟｰﾄ ﾋﾞｭｰｱ\nSitavo のﾚﾎﾟｰﾄ ｽｸﾘﾌﾟﾄを実行して表示します。";

// The report's settings sheet: the texts of the report library's own dialogs.
inline constexpr const char* kSheetCaption = " Opções";
inline constexpr const char* kSheetReport = "Relatório";
inline constexpr const char* kSheetSettings = "Definições";
inline constexpr const char* kSheetSections = "Secções";
inline constexpr const char* kSheetVariable = "Variável";
inline constexpr const char* kSheetValue = "Valor";
inline constexpr const char* kSheetNone = "Nenhum";
inline constexpr const char* kSheetAll = "Todos";
inline constexpr const char* kSheetEdit = "Editar";
inline constexpr const char* kSheetEditPrompt = "Por favor introduza um novo valor para";
inline constexpr const char* kSheetOneFile = "Ficheiro contínuo";
inline constexpr const char* kSheetShowNum = "Mostra Números do Cabeçalho";
inline constexpr const char* kSheetShowFooter = "Mostrar rodapé";
inline constexpr const char* kSheetContLevel = "Mostra Cabeçalhos até ao Nível:";
inline constexpr const char* kSheetNotANumber = "O valor não é um número: %s";

} // namespace folium::txt
