// The message window: a modal notice or yes/no question, with a plain C interface.
#pragma once

#include <stdint.h>

#if defined(LIRENTA_BUILDING)
#define LIRENTA_API __attribute__((visibility("default")))
#else
#define LIRENTA_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Kinds the program uses. Any other kind is shown as a notice.
enum { LIRENTA_NOTICE = 1, LIRENTA_QUESTION = 4 };

// Shows the window and returns when the person closes it. title and text are zero-terminated
// UTF-16; text may hold CR LF line breaks. A question returns 1 for "Tak" and 0 for "Nie" or
// Esc; a notice returns 1. Needs a running QApplication.
LIRENTA_API uint8_t Okno_Komunikatu(const uint16_t* title, const uint16_t* text, int32_t kind);

#ifdef __cplusplus
}
#endif
