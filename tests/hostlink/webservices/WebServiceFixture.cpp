/*
 * Plays back scripted replies in place of the web-service library and records what it was asked.
 * Call notes the export name, uses the class name at the start of the record to find the record's
 * type and copy out its ticket and token, then runs the next queued reply on that same record. The
 * functions in Reply build such replies as closures that fill in the record's result fields or
 * throw.
 */
#include "WebServiceFixture.h"

#include <cstring>
#include <stdexcept>

using GatewireText::Read;
using GatewireText::Write;

namespace {

template <class R>
void Capture(void* record, QStringList& tickets, QStringList& tokens) {
    const R& r = *static_cast<const R*>(record);
    tickets << Read(r.HublinkTicket);
    tokens << Read(r.HublinkToken);
}

// Reads the start of the record as a C string pointer, so a record must begin with its class name.
bool Is(void* record, const char* name) { return std::strcmp(*static_cast<const char* const*>(record), name) == 0; }

} // namespace

void TScriptedGatewire::Call(const char* exportName, void* record) {
    Exports << exportName;
    if (Is(record, GW_CLASS_VIN))
        Capture<GwVinParams>(record, Tickets, Tokens);
    else if (Is(record, GW_CLASS_JEX))
        Capture<GwJEXParams>(record, Tickets, Tokens);
    else if (Is(record, GW_CLASS_ORVIN))
        Capture<GwOrvinParams>(record, Tickets, Tokens);
    else if (Is(record, GW_CLASS_DOCIMAGING))
        Capture<GwDOCIMAGINGParams>(record, Tickets, Tokens);
    else if (Is(record, GW_CLASS_OSTREL))
        Capture<GwOstrelParams>(record, Tickets, Tokens);
    // Without a script the call is still recorded, but the record goes back unchanged.
    if (Replies.empty())
        return;
    // A copy, because pop_front destroys the queued function before it is run.
    TReply reply = Replies.front();
    if (Replies.size() > 1)
        Replies.pop_front();
    reply(record);
}

namespace Reply {

TScriptedGatewire::TReply Vin(const QString& ticketStatus, const QString& message, bool result) {
    // Captures by value, since the reply runs after the arguments are gone.
    return [=](void* record) {
        auto& r = *static_cast<GwVinParams*>(record);
        Write(r.TicketStatus, ticketStatus);
        Write(r.Message_, message);
        Write(r.Make, result ? QString("HONDA") : QString());
        r.Result = result;
    };
}

TScriptedGatewire::TReply Messages(const QString& messages, bool result) {
    return [=](void* record) {
        auto apply = [&](auto& r) {
            Write(r.Messages, messages);
            r.Result = result;
        };
        if (Is(record, GW_CLASS_JEX))
            apply(*static_cast<GwJEXParams*>(record));
        else if (Is(record, GW_CLASS_ORVIN))
            apply(*static_cast<GwOrvinParams*>(record));
        else if (Is(record, GW_CLASS_DOCIMAGING))
            apply(*static_cast<GwDOCIMAGINGParams*>(record));
        else if (Is(record, GW_CLASS_OSTREL))
            apply(*static_cast<GwOstrelParams*>(record));
    };
}

TScriptedGatewire::TReply Throws(const QString& why) {
    return [=](void*) { throw std::runtime_error(why.toStdString()); };
}

} // namespace Reply
