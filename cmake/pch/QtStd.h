// The Qt headers of the drawing and view layers, on top of the standard headers. Widgets only
// for the targets that link them.
#pragma once
#include <QImage>
#include <QPainter>

#include "Std.h"
#if __has_include(<QWidget>)
#include <QWidget>
#endif
