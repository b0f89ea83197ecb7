#pragma once

// Pins the application font to a Chinese face and maps the Windows font names that stored
// templates and layouts use ("宋体", "黑体", ...) onto installed CJK fonts.
// WenQuanYi Zen Hei first: Qt's PDF writer extracts its text correctly, and under a non-Chinese
// locale the fallback would otherwise pick Japanese glyph forms.
void useChineseApplicationFont();

// Loads Qt's own Chinese translations, so standard buttons read "确定", "取消".
void installChineseTranslations();
