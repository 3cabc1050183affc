/*
 * Reports the library version as one fixed text string.
 */
#include "kernova/kernova.h"

namespace kernova {
const char* version()
{
    return "2.90";
}
} // namespace kernova
