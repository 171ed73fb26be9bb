// The DDE transport driver: what carries DDE frames between processes, and
// the one implementation of it (dde_socket_transport.cpp, local sockets;
// its file states the wire format). The conversation layer (dde.cpp) sees
// connections as small ids and frames as records; it never touches a
// descriptor.
//
// Every descriptor of the transport is watched by the message loop, so
// frames arrive from inside message retrieval; serve() runs one round of
// the same work for a call that waits. A frame handler may close
// connections, open new ones and call serve() again; ids are never reused,
// so a handler that finds its id gone simply stops.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Frame kinds; a request's answer is a FRAME_REPLY with its serial.
enum DdeFrameKind : uint8_t {
    FRAME_CONNECT = 1,  // client to server: service, topic
    FRAME_REQUEST = 2,  // item, format
    FRAME_POKE = 3,     // item, format, data
    FRAME_EXECUTE = 4,  // data: the command text
    FRAME_ADVSTART = 5, // item, format; flags FRAME_NODATA
    FRAME_ADVSTOP = 6,  // item, format
    FRAME_ADVDATA = 7,  // server to client, unanswered: item, format, data; flags FRAME_NODATA
    FRAME_REPLY = 8,    // status; for a request: format, data; for a connect: the service
};
constexpr uint8_t FRAME_NODATA = 0x01;

struct DdeFrame {
    uint8_t kind = 0;       // DdeFrameKind
    uint8_t flags = 0;      // FRAME_NODATA
    uint32_t serial = 0;    // a request's number; a reply repeats it
    uint32_t status = 0;    // replies: DDE_FACK, DDE_FBUSY or 0
    std::string text1;      // service or item (at most DDE_MAX_NAME bytes)
    std::string text2;      // topic or format name (at most DDE_MAX_NAME bytes)
    std::vector<BYTE> data; // the payload
};

constexpr size_t DDE_MAX_FRAME = 4u << 20; // bytes after a frame's length word
constexpr size_t DDE_MAX_NAME = 255;       // bytes of a service, topic, item or format name

class DdeTransport {
public:
    struct Events {
        std::function<void(int listener, int connection)> accepted; // a peer of our user connected
        std::function<void(int connection, DdeFrame& frame)> frame; // one complete, well-formed frame
        std::function<void(int connection)> closed;                 // gone; the id is dead afterwards
    };
    virtual ~DdeTransport() = default;
    // Checks (and makes) the socket directory; false with the reason when
    // it may not be used.
    virtual bool usable(std::string* why) = 0;
    virtual const std::string& directory() const = 0;
    virtual void setEvents(Events events) = 0;
    // A listening endpoint for a service; 0 when none could be made.
    virtual int listen(const std::string& service) = 0;
    virtual void stopListening(int listener) = 0;
    // The endpoints of a service (every service when null), in the order a
    // connect tries them; only those of one process when processId is not 0.
    virtual std::vector<std::string> servers(const std::string* service, long processId) = 0;
    virtual int connect(const std::string& endpoint) = 0; // 0 when it fails
    // Queues a frame; false (and the connection reported closed soon) when
    // it cannot go.
    virtual bool send(int connection, const DdeFrame& frame) = 0;
    virtual void close(int connection) = 0; // without a closed event
    // One round: waits at most timeout milliseconds and serves whatever is
    // ready.
    virtual void serve(int timeout) = 0;
};

DdeTransport& ddeTransport();
