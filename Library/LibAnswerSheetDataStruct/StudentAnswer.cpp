#include "Library/LibAnswerSheetDataStruct/StudentAnswer.h"

void CStudentAnswer::SetStudentInfo(const std::string& name, const tagCLIENTID& clientID) {
    m_strStudentName = name;
    m_clientID = clientID;
}
