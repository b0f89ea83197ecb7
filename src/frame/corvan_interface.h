#pragma once
/* The plain C interface of "Corvan.dll", the library behind the entries of the common menu.
   The Windows library received the program's own framework objects; a library on Linux cannot,
   so it gets the sign-on values as texts, the server alias and schema user to connect with,
   and the main window's native id to parent its windows on. */

#ifdef __cplusplus
extern "C" {
#endif

/* The sign-on record, every value a zero-terminated UTF-8 text (numbers in decimal). */
typedef struct SignOnRecordC {
    const char *userName;
    const char *loginNo;
    const char *userId;
    const char *hospitalName;
    const char *deptName;
    const char *deptNo;
} SignOnRecordC;

#define CORVAN_ENTRY_POINT "dll_public"

/* Does the work of the common-menu entry `entryName` (the module's MKNBMC). No result. */
void dll_public(const char *entryName, const SignOnRecordC *record, const char *serverAlias,
                const char *schemaUser, unsigned long long mainWindowId);

typedef void (*DllPublicFunction)(const char *entryName, const SignOnRecordC *record,
                                  const char *serverAlias, const char *schemaUser,
                                  unsigned long long mainWindowId);

#ifdef __cplusplus
}
#endif
