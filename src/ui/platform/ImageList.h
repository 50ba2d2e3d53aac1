#pragma once

#include <QIcon>

// The pictures of the main window's image list (imagesListy): 20 x 20 each, by index.
QIcon ObrazekListy(int index);
inline constexpr int kPocetObrazku = 31;
