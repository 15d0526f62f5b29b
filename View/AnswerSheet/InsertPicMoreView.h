// The photo-library popup of the handwriting picture tool: the whiteboard's own, a popup titled
// for choosing a picture that holds the image picker.
#pragma once

#include "View/Whiteboard/WBInsertPicView.h"

using InsertPicMoreView = WBInsertPicMoreView;
