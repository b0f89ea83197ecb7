#pragma once
// Text in the Chinese Windows code page (GB18030, a superset of GBK), as the Windows programs of
// the hospital write it: shared files, stored credential bytes and the byte counts of fields.
#include <QByteArray>
#include <QString>

// The encoding of files shared with Windows programs; "GB18030" unless set otherwise.
QByteArray ansiCodecName();
void setAnsiCodecName(const QByteArray &iconvName);

// Text to code-page bytes and back. Characters the code page lacks become "?".
QByteArray toAnsiBytes(const QString &text);
QString fromAnsiBytes(const QByteArray &bytes);

// True when the bytes are valid UTF-8 (files are read as UTF-8 when they are, else as GB18030).
bool isValidUtf8(const QByteArray &bytes);
// Decodes a file's contents: UTF-8 (a BOM is dropped) when valid, otherwise the code page.
QString decodeTextFile(const QByteArray &bytes);

// Length in code-page bytes as the Windows program counted it: ASCII one, any other
// character two (four-byte GB18030 sequences are rare and counted as two as well).
int ansiByteLength(const QString &text);
// The longest prefix of at most `maxBytes` code-page bytes, cut only between characters.
QString leftAnsiBytes(const QString &text, int maxBytes);
