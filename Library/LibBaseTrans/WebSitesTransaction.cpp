#include "Library/LibBaseTrans/WebSitesTransaction.h"

#include "Library/LibBaseTrans/EventCodes.h"

CWebSiteTransaction::CWebSiteTransaction(ICommunicationLayer* layer, const _GUID* id)
    : CStudentListTransaction(layer, id,
                              {packet_type::WIDL, packet_type::WIRQ, packet_type::WIRT,
                               event_code::kWebSiteOpened, event_code::kWebSitesClosed}) {}
