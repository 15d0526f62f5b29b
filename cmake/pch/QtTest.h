// Suites of the drawing and view layers: Qt, GoogleTest and the standard headers.
#pragma once
#include "Qt.h"
#include "Test.h"
