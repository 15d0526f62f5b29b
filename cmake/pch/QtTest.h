// Suites of the drawing and view layers: Qt, GoogleTest and the standard headers.
#pragma once
#include "QtStd.h"
#include "Test.h"
