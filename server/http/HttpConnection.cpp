// The read, dispatch and write cycle of one connection, for plain TCP and for TLS. Every
// step runs on the connection's event loop; one timer bounds whatever the connection waits for.
#include "server/http/HttpConnection.hpp"

#include "server/http/HttpMessages.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>

namespace server {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using TlsStream = asio::ssl::stream<tcp::socket>;

// A connection lives as long as a pending handler holds a shared pointer to it. Control goes round
// from awaitRequest through beginRequest, readBody and dispatch to write, which returns to
// awaitRequest or closes. A reply comes from answerAtOnce on the loop itself or from a worker,
// whose result is posted back to the loop, so the stream, timer and buffers need no lock. The
// counters and the stopping flag in HttpShared are atomic because connections on different loops
// share them. The parser and the reply are members because Beast still works on them after the
// call that started it has returned.
constexpr std::size_t readChunk = 4096;
// Kept at namespace scope because the asynchronous write still refers to these bytes after
// readBody has returned.
const std::string continueLine = "HTTP/1.1 100 Continue\r\n\r\n";

template <class Stream>
class Connection final : public std::enable_shared_from_this<Connection<Stream>> {
public:
    static constexpr bool tls = std::is_same_v<Stream, TlsStream>;

    Connection(Stream stream, HttpPlace place, HttpShared& shared)
        : stream_(std::move(stream)), timer_(beast::get_lowest_layer(stream_).get_executor()), shared_(shared),
          remoteAddress_(std::move(place.remoteAddress)), slot_(place.slot), admission_(place.admission) {
        beast::error_code ignored;
        beast::get_lowest_layer(stream_).set_option(tcp::no_delay(true), ignored);
    }

    ~Connection() { shared_.table.release(slot_); }

    void start() {
        if (admission_ == ConnectionTable::Admission::Dropped) {
            close();
            return;
        }
        if constexpr (tls) {
            arm(shared_.limits.firstByte);
            stream_.async_handshake(asio::ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
                if (ec) {
                    self->close();
                } else {
                    self->awaitRequest();
                }
            });
        } else {
            awaitRequest();
        }
    }

private:
    // Bounds the next wait: once its deadline has passed, the pending operation is cancelled.
    // The timer moves only when a deadline comes before the one it waits for, and a later one
    // is taken up when it fires, so the steps of a request on a kept-alive connection set none.
    void arm(std::chrono::milliseconds most) {
        timedOut_ = false;
        bounded_ = true;
        deadline_ = std::chrono::steady_clock::now() + most;
        if (!timerWaiting_ || deadline_ < timer_.expiry()) {
            waitUntil(deadline_);
        }
    }

    // Nothing the connection waits for now is bounded; the timer finds that when it fires.
    void disarm() { bounded_ = false; }

    void waitUntil(std::chrono::steady_clock::time_point at) {
        timerWaiting_ = true;
        const std::uint64_t generation = ++armed_;
        timer_.expires_at(at);
        // A wait replaced by a newer one completes too, and leaves everything to that one.
        timer_.async_wait([self = this->shared_from_this(), generation](beast::error_code ec) {
            if (generation != self->armed_) {
                return;
            }
            self->timerWaiting_ = false;
            if (ec || !self->bounded_) {
                return;
            }
            if (std::chrono::steady_clock::now() < self->deadline_) {
                self->waitUntil(self->deadline_);
                return;
            }
            self->timedOut_ = true;
            beast::error_code ignored;
            beast::get_lowest_layer(self->stream_).cancel(ignored);
        });
    }

    void awaitRequest() {
        if (buffer_.size() > 0) {
            beginRequest(); // the client sent its next request right behind the last one
            return;
        }
        if (shared_.stopping) {
            close();
            return;
        }
        // A client that has not said anything yet gets a short wait, one between requests the long one.
        arm(answered_ ? shared_.limits.keepAlive : shared_.limits.firstByte);
        waiting_ = true;
        if (admission_ == ConnectionTable::Admission::Admitted) {
            if (!closer_) {
                closer_ = [weak = this->weak_from_this(), loop = timer_.get_executor()] {
                    asio::post(loop, [weak] {
                        if (const auto self = weak.lock()) {
                            self->makeRoom();
                        }
                    });
                };
            }
            if (!shared_.table.idle(slot_, closer_)) {
                close();
                return;
            }
        }
        stream_.async_read_some(buffer_.prepare(readChunk),
                                [self = this->shared_from_this()](beast::error_code ec, std::size_t got) {
                                    self->waiting_ = false;
                                    self->shared_.table.busy(self->slot_);
                                    if (ec || got == 0) {
                                        self->close();
                                        return;
                                    }
                                    self->buffer_.commit(got);
                                    self->beginRequest();
                                });
    }

    // The table chose this idle connection to make room for a new one.
    void makeRoom() {
        if (waiting_) {
            close();
        } else {
            shared_.table.spare(slot_);
        }
    }

    void beginRequest() {
        // A parser serves one message, so each request gets a new one. buffer_ carries over and
        // may already hold part or all of this request.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(shared_.limits.headerBytes));
        parser_->body_limit(shared_.limits.bodyBytes);
        // Header and body share this one wait, as readBody does not arm the timer again: with a
        // limit of 10 seconds, a header that took 8 leaves 2 for the body.
        arm(shared_.limits.perRequest);
        http::async_read_header(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                self->failed(ec);
            } else {
                self->readBody();
            }
        });
    }

    void readBody() {
        // Any other coding would leave the body to be read as the next request.
        const auto& head = parser_->get();
        const auto codings = head.count(http::field::transfer_encoding);
        if (codings > 1 || (codings == 1 && !beast::iequals(head[http::field::transfer_encoding], "chunked"))) {
            version_ = head.version();
            refuse(HttpRefusal::TransferCoding, 501, "Only the chunked transfer coding is accepted");
            return;
        }
        if (parser_->is_done()) {
            dispatch();
            return;
        }
        const auto onBody = [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                self->failed(ec);
            } else {
                self->dispatch();
            }
        };
        const auto& header = parser_->get();
        if (beast::iequals(header[http::field::expect], "100-continue")) {
            asio::async_write(stream_, asio::buffer(continueLine),
                              [self = this->shared_from_this(), onBody](beast::error_code ec, std::size_t) {
                                  if (ec) {
                                      self->close();
                                  } else {
                                      http::async_read(self->stream_, self->buffer_, *self->parser_, onBody);
                                  }
                              });
            return;
        }
        http::async_read(stream_, buffer_, *parser_, onBody);
    }

    // The request could not be read whole: answer why when the client can still hear it.
    void failed(beast::error_code ec) {
        disarm();
        if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == asio::error::connection_reset ||
            (tls && timedOut_)) {
            close();
            return;
        }
        version_ = 11;
        if (ec == http::error::body_limit) {
            refuse(HttpRefusal::BodyTooLarge, 413, "The request is too large");
        } else if (ec == http::error::header_limit) {
            refuse(HttpRefusal::HeadersTooLarge, 400, "The request's headers are too large");
        } else if (timedOut_) {
            refuse(HttpRefusal::TooSlow, 400, "The request took too long to arrive");
        } else if (&ec.category() == &beast::error_code(http::error::body_limit).category()) {
            refuse(HttpRefusal::Unreadable, 400, "The request could not be read");
        } else {
            close(); // the connection itself failed
        }
    }

    // Answers the refusal and closes the connection after it.
    void refuse(HttpRefusal reason, int status, const std::string& message) {
        disarm();
        keepAlive_ = false;
        write(shared_.handlers.refuse(reason, status, message), false);
    }

    void dispatch() {
        disarm();
        auto message = parser_->release();
        parser_.reset();
        keepAlive_ = message.keep_alive();
        version_ = message.version();
        if (admission_ == ConnectionTable::Admission::ServerFull) {
            refuse(HttpRefusal::ServerFull, 503, "The server has too many connections open; try again shortly");
            return;
        }
        if (admission_ == ConnectionTable::Admission::AddressFull) {
            refuse(HttpRefusal::AddressFull, 503,
                   "There are too many connections open from your address; close some and try again");
            return;
        }
        answered_ = true;
        auto request = std::make_shared<HttpRequest>(HttpMessages::request(std::move(message), remoteAddress_));
        if (shared_.handlers.answerAtOnce) {
            std::optional<HttpResponse> ready;
            try {
                ready = shared_.handlers.answerAtOnce(*request);
            } catch (const std::exception&) {
                ready = shared_.handlers.refuse(HttpRefusal::HandlerFailed, 500, "The server could not complete the request");
            }
            if (ready) {
                write(std::move(*ready), false);
                return;
            }
        }
        if (shared_.handlers.answerLater) {
            const auto loop = timer_.get_executor();
            shared_.inFlight.fetch_add(1);
            bool started = false;
            try {
                started = shared_.handlers.answerLater(*request, loop, [self = this->shared_from_this(), request](HttpResponse response) {
                    // On the loop already when the work ran there, so the reply goes out at once.
                    asio::dispatch(self->timer_.get_executor(), [self, response = std::move(response)]() mutable {
                        self->write(std::move(response), true);
                    });
                });
            } catch (const std::exception&) {
                write(shared_.handlers.refuse(HttpRefusal::HandlerFailed, 500, "The server could not complete the request"),
                      true);
                return;
            }
            if (started) {
                return;
            }
            shared_.inFlight.fetch_sub(1);
        }
        shared_.inFlight.fetch_add(1);
        asio::post(shared_.workers, [self = this->shared_from_this(), request] {
            HttpResponse response;
            try {
                response = self->shared_.handlers.handle(*request);
            } catch (const std::exception&) {
                response = self->shared_.handlers.refuse(HttpRefusal::HandlerFailed, 500,
                                                         "The server could not complete the request");
            }
            asio::post(self->timer_.get_executor(), [self, response = std::move(response)]() mutable {
                self->write(std::move(response), true);
            });
        });
    }

    // counted is true for a reply from a worker; its place in inFlight is given back when the
    // write ends, whether it succeeded or not.
    void write(HttpResponse response, bool counted) {
        reply_.emplace(HttpMessages::reply(std::move(response), version_, keepAlive_ && !shared_.stopping));
        arm(shared_.limits.perWrite);
        http::async_write(stream_, *reply_, [self = this->shared_from_this(), counted](beast::error_code ec, std::size_t) {
            if (counted) {
                self->shared_.inFlight.fetch_sub(1);
            }
            // Read before the reply is reset, since the flag belongs to that message. It already
            // takes in the stop and the client's own wish.
            const bool keep = !ec && self->reply_->keep_alive();
            self->reply_.reset();
            if (keep) {
                self->awaitRequest();
            } else {
                self->close();
            }
        });
    }

    void close() {
        // The pending wait holds a pointer to this object; cancelling it lets the connection go
        // now and not when the time runs out.
        timer_.cancel();
        beast::error_code ignored;
        auto& socket = beast::get_lowest_layer(stream_);
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    Stream stream_;
    asio::steady_timer timer_;
    HttpShared& shared_;
    const std::string remoteAddress_;
    const std::uint64_t slot_;
    const ConnectionTable::Admission admission_;
    bool answered_ = false; // a request was read whole: later waits are keep-alive waits
    bool waiting_ = false;  // for the first bytes of a request
    bool timedOut_ = false;
    bool bounded_ = false;      // the current wait has a deadline
    bool timerWaiting_ = false; // the timer has a wait pending
    std::chrono::steady_clock::time_point deadline_;
    std::uint64_t armed_ = 0;   // the timer's latest wait
    ConnectionTable::Closer closer_;
    bool keepAlive_ = true;
    unsigned version_ = 11;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::string_body>> reply_;
};

} // namespace

HttpPlace HttpConnection::admit(const tcp::socket& socket, HttpShared& shared) {
    HttpPlace place;
    beast::error_code ignored;
    place.remoteAddress = socket.remote_endpoint(ignored).address().to_string();
    place.slot = shared.table.admit(place.remoteAddress, place.admission);
    return place;
}

void HttpConnection::startPlain(tcp::socket socket, HttpPlace place, HttpShared& shared) {
    std::make_shared<Connection<tcp::socket>>(std::move(socket), std::move(place), shared)->start();
}

void HttpConnection::startTls(tcp::socket socket, asio::ssl::context& tls, HttpPlace place, HttpShared& shared) {
    std::make_shared<Connection<TlsStream>>(TlsStream(std::move(socket), tls), std::move(place), shared)->start();
}

} // namespace server
