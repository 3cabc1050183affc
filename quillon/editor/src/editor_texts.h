#pragma once
// The script editor's texts. Its user interface is Spanish; the file filters
// and the status line keep the English wording the script writers know.
namespace quillon::txt {

inline constexpr const char* kOrdanicTitle = "Ordanic";
inline constexpr const char* kEditorTitle = "Editor interno";
inline constexpr const char* kUntitled = "Sin título";

// Menus
inline constexpr const char* kMenuFile = "&Archivo";
inline constexpr const char* kMenuEdit = "&Edición";
inline constexpr const char* kMenuScript = "&Secuencia";
inline constexpr const char* kMenuDebug = "&Depurar";
inline constexpr const char* kMenuView = "&Ver";
inline constexpr const char* kMenuHelp = "A&yuda";

inline constexpr const char* kOpen = "&Abrir...";
inline constexpr const char* kSave = "&Guardar";
inline constexpr const char* kSaveAs = "Guardar &como...";
inline constexpr const char* kClose = "&Cerrar";
inline constexpr const char* kUndo = "&Deshacer";
inline constexpr const char* kRedo = "&Rehacer";
inline constexpr const char* kCut = "Cor&tar";
inline constexpr const char* kCopy = "&Copiar";
inline constexpr const char* kPaste = "&Pegar";
inline constexpr const char* kFind = "&Buscar...";
inline constexpr const char* kFindNext = "Buscar &siguiente";
inline constexpr const char* kFont = "&Fuente...";

inline constexpr const char* kRunScript = "Ejecutar la secuencia actual";
inline constexpr const char* kRunFile = "Ejecutar el archivo actual";
inline constexpr const char* kShowErrorInfo = "Mostrar \"errorInfo\" del intérprete principal";
inline constexpr const char* kShowWatch = "Ventana de variables";
inline constexpr const char* kInspect = "Inspeccionar variable";
inline constexpr const char* kRunMacro = "Ejecutar macro...";
inline constexpr const char* kEvaluate = "Ventana de evaluación";
inline constexpr const char* kHelpContents = "&Contenido";

// Debugger
inline constexpr const char* kDebugGo = "Continuar";
inline constexpr const char* kDebugStep = "Paso a paso";
inline constexpr const char* kDebugStepInto = "Entrar en el comando";
inline constexpr const char* kDebugStepOut = "Salir del comando";
inline constexpr const char* kDebugRunToCursor = "Ejecutar hasta el cursor";
inline constexpr const char* kDebugToggleBreakpoint = "Poner o quitar punto de interrupción";
inline constexpr const char* kDebugClearBreakpoints = "Quitar todos los puntos de interrupción";
inline constexpr const char* kDebugRestart = "Reiniciar";
inline constexpr const char* kDebugStop = "Detener";
inline constexpr const char* kDebugShowCurrent = "Mostrar la línea actual";
inline constexpr const char* kStoppedAt = "Detenido en la línea %1";

// Messages
inline constexpr const char* kEvalProblem = "Ordanic: Problemas al evaluar la secuencia";
inline constexpr const char* kCause = "Causa: %s";
inline constexpr const char* kNullBytes =
    "Se encontraron caracteres nulos en el archivo.  Utilice otro editor para editar este archivo.";
inline constexpr const char* kLongLines =
    "Este archivo contiene líneas mayores que el máximo %d caracteres.\nLas lineas serán adaptadas a la longitud.";
inline constexpr const char* kCannotRead = "No se puede leer el archivo %s:\n%s";
inline constexpr const char* kTooLarge = "El archivo %s es demasiado grande para el editor (más de %d MB).";
inline constexpr const char* kCannotSave = "No se puede guardar el archivo %s:\n%s";
inline constexpr const char* kSaveChanges = "¿Guardar los cambios de %s?";
inline constexpr const char* kNoInterpreter = "No hay intérprete para ejecutar la secuencia.";
inline constexpr const char* kInspectTitle = "Inspeccionar";
inline constexpr const char* kInspectNothing = "Seleccione la expresión o la variable que desea inspeccionar.";
inline constexpr const char* kMacroPrompt = "Nombre de la macro:";
inline constexpr const char* kNoSuchMacro = "No hay ninguna macro llamada \"%s\".";
inline constexpr const char* kFindPrompt = "Buscar:";
inline constexpr const char* kNotFound = "No se encontró \"%s\".";

// Watch list
inline constexpr const char* kWatchTitle = "Variables";
inline constexpr const char* kWatchVariable = "Variable";
inline constexpr const char* kWatchValue = "Value";
inline constexpr const char* kWatchAdd = "Añadir";
inline constexpr const char* kWatchRemove = "Quitar";
inline constexpr const char* kWatchUnset = "<no existe>";

// Interactive evaluation
inline constexpr const char* kEvalTitle = "Evaluación";

// File filters (pattern lists as the dialogs expect them)
inline constexpr const char* kFilterScripts = "Script Files (*.m;*.tcl) (*.m *.mp *.tcl)";
inline constexpr const char* kFilterText = "Text Files (*.txt) (*.txt)";
inline constexpr const char* kFilterAll = "All Files (*.*) (*)";

// Status line
inline constexpr const char* kStatusLine = "Line %d Col %d";
inline constexpr const char* kStatusLn = "Ln %d Col %d";

} // namespace quillon::txt
