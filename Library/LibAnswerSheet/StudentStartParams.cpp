#include "Library/LibAnswerSheet/StudentStartParams.h"

tagSTUDENT_START_PARAMS g_params;
