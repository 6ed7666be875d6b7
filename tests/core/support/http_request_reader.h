#pragma once

// Frames one HTTP/1.1 request at the front of a connection's received bytes.
#include "support/recorded_request.h"

struct HttpReadResult
{
    enum class State
    {
        NeedMore,
        Complete,
        Malformed
    };

    State state = State::NeedMore;
    bool headComplete = false;  // the head is in; the body may still be missing
    bool expectsContinue = false;  // the client waits for "100 Continue" before the body
    bool keepAlive = true;  // the connection may carry another request afterwards
    qsizetype consumed = 0;  // bytes of the buffer the complete request took
    RecordedRequest request;  // filled when Complete
};

// Reads the request at the start of buffer. Bodies come framed by Content-Length or
// by chunked transfer coding (chunked wins when both are given, as HTTP says).
HttpReadResult readHttpRequest(const QByteArray& buffer);
