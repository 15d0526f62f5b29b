// The plain functions through which the answer-sheet views reach the current work. With no
// work every one of them does nothing and returns 0. Main thread only.
#pragma once

#include "Library/LibAnswerSheet/AnswerSheetMainWork.h"

// The current work; null when there is none. Set and cleared by whoever creates the work.
extern AnswerSheetMainWork* g_pAnswerSheetMainWork;
// A received result is being shown to the student.
extern bool g_bAnswerSheetResultShow;

void AnswerSheet_RecvResult();
void AnswerSheet_ResultReceived();
int AnswerSheet_Submit();
// A new paper is being answered: answering opens again after a submit of the previous one.
void AnswerSheet_StartPaper();
// A paper arrived that cannot be taken (unreadable, or more questions than a paper holds).
void AnswerSheet_RefusePaper();
void AnswerSheet_SetResultShow(bool show);
// The current test id by value; all zero when there is no work.
_GUID AnswerSheet_GetTestGuidByte();
int SetAnswer(unsigned int questionIndex, unsigned int length, void* data);
