#pragma once
/* The command-line parser: options declared by the caller with their storage,
 * read from strings, argument vectors and response files, and the positional
 * arguments met on the way. One parser per process; not synchronised.
 *
 * Options start with "-" or "/": -n=5, -n 0x10, -n 010 (octal), -n+ / -n (1),
 * -n- (0), -a[2]=7 for element 2 of an array, -s="text with ""quotes""".
 * A name is looked up ignoring case. A token that is no known option, or an
 * option whose value cannot be read, becomes positional text (an option
 * introduced by "/" keeps its "/", so absolute paths pass unharmed).
 * "@file" reads the tokens of every line of a response file; "-?", "/?",
 * "-help", "-hilfe" and a lone "?" print the table of options.
 *
 * String options store copies made with malloc in the caller's char* storage,
 * which must start as null pointers; the caller frees them with free(). The
 * storage must stay valid until CL_Free. */

#ifdef __cplusplus
extern "C" {
#endif

/* Declarations: 1 when declared, 0 when ignored (null or empty name, null
 * storage, a count below 1). Declaring a name again (ignoring case) replaces
 * the earlier declaration. */
int CL_Int(const char* name, int* var, const char* desc);
int CL_Double(const char* name, double* var, const char* desc);
int CL_String(const char* name, char** var, const char* desc);
int CL_IntArray(const char* name, int* var, int count, const char* desc);
int CL_DoubleArray(const char* name, double* var, int count, const char* desc);
int CL_StringArray(const char* name, char** var, int count, const char* desc);

/* Parses every token of text. */
void CL_Param(const char* text);
/* Parses the text up to its first blank outside double quotes (leading blanks
 * skipped) and answers the text after that blank and the blanks that follow,
 * so that a caller can hand over one word at a time; null for a null text. */
const char* CL_Param_Space(const char* text);
/* Parses every token of each of the argc strings, each string separately. */
void CL_ArgvArgc(int argc, char** argv);
/* Parses the tokens of every line of a text file: 0 when it cannot be opened
 * (or is already being read, as a response file naming itself), 1 otherwise. */
int CL_File(const char* path);

/* 1 when the option was given at least once, 0 otherwise (also unknown names). */
int CL_assigned(const char* name);
/* The positional arguments: their number and the i-th (0-based), null outside. */
int CL_argc(void);
const char* CL_argv(int i);
/* Frees both tables (not the strings stored in the caller's storage) and
 * answers the number of options that were declared. */
int CL_Free(void);

#ifdef __cplusplus
}
#endif
