#pragma once
// The printer that the program's printing shares, as the Windows program shared its current
// printer's device settings.
class QPrinter;

QPrinter &currentPrinter();

// Sets the current printer's paper to `width` x `length` tenths of a millimetre. When no
// printer can be had, shows "获取打印设备时出错!" (caption "打印设置") and returns false.
bool SetPrinterPaperSize(int width, int length);
