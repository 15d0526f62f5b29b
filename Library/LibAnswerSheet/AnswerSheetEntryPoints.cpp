#include "Library/LibAnswerSheet/AnswerSheetEntryPoints.h"

AnswerSheetMainWork* g_pAnswerSheetMainWork = nullptr;
bool g_bAnswerSheetResultShow = false;

void AnswerSheet_RecvResult() {
    if (g_pAnswerSheetMainWork != nullptr) g_pAnswerSheetMainWork->JNIJTCRecvResult();
}

void AnswerSheet_ResultReceived() { g_bAnswerSheetResultShow = true; }

int AnswerSheet_Submit() {
    return g_pAnswerSheetMainWork != nullptr ? g_pAnswerSheetMainWork->JNIJTCSubmit() : 0;
}

void AnswerSheet_StartPaper() {
    if (g_pAnswerSheetMainWork != nullptr) g_pAnswerSheetMainWork->JNIJTCStartPaper();
}

void AnswerSheet_RefusePaper() {
    if (g_pAnswerSheetMainWork != nullptr) g_pAnswerSheetMainWork->JNIJTCRefusePaper();
}

void AnswerSheet_SetResultShow(bool show) { g_bAnswerSheetResultShow = show; }

_GUID AnswerSheet_GetTestGuidByte() {
    _GUID id;
    if (g_pAnswerSheetMainWork != nullptr) g_pAnswerSheetMainWork->JNIJTCGetTestGuidByte(&id);
    return id;
}

int SetAnswer(unsigned int questionIndex, unsigned int length, void* data) {
    return g_pAnswerSheetMainWork != nullptr
               ? g_pAnswerSheetMainWork->JNIJTCSetAnswer(questionIndex, length, data)
               : 0;
}
