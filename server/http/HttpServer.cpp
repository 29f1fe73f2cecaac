// Event loops, the acceptor that spreads new connections over them, and the orderly stop.
#include "server/http/HttpServer.hpp"

#include "server/http/HttpConnection.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <optional>
#include <stdexcept>

namespace server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
// How long a stop waits for the requests in flight before it ends the loops anyway.
constexpr std::chrono::seconds finishInFlight{15};
// After the process ran out of descriptors, accepting waits this long before it tries again.
constexpr std::chrono::milliseconds acceptBackoff{50};
} // namespace

// Runs each event loop in a thread of its own and deals accepted sockets out to the loops in turn.
// The acceptor and its backoff timer live on the first loop; accepting, retrying and closing at a
// stop run there, so they and nextLoop need no lock. bind comes before serve, which blocks its
// caller until stop sets a flag and then winds down in order: acceptor, requests in flight, loops,
// workers.
struct HttpServer::State {
    State(HttpHandlers handlers, const HttpLimits& limits, int eventLoops, int workers)
        : shared(std::move(handlers), limits, workers) {
        for (int i = 0; i < eventLoops; ++i) {
            // The hint of 1 tells Asio that a single thread is to run this loop.
            loops.push_back(std::make_unique<asio::io_context>(1));
        }
        // Needs at least one loop, which is why the server's constructor raises a count below 1 to
        // 1.
        acceptor.emplace(*loops.front());
        backoff.emplace(*loops.front());
    }

    // Declared first so that connections, which the loops own, go before what they share.
    HttpShared shared;
    std::vector<std::unique_ptr<asio::io_context>> loops;
    // Empty for plain HTTP; accept looks here to choose the kind of connection.
    std::optional<asio::ssl::context> tls;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> backoff;
    std::size_t nextLoop = 0;
    std::vector<std::thread> threads;
};

HttpServer::HttpServer(HttpHandlers handlers, const HttpLimits& limits, int eventLoops, int workers,
                       const HttpTls& tls)
    : state_(std::make_unique<State>(std::move(handlers), limits, eventLoops < 1 ? 1 : eventLoops,
                                     workers < 1 ? 1 : workers)) {
    if (!tls.certificateFile.empty()) {
        auto& context = state_->tls.emplace(asio::ssl::context::tls_server);
        // The context negotiates the version with the client; these options leave TLS 1.2 as the
        // oldest it accepts.
        context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                            asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                            asio::ssl::context::no_tlsv1_1);
        try {
            context.use_certificate_chain_file(tls.certificateFile);
            context.use_private_key_file(tls.keyFile, asio::ssl::context::pem);
        } catch (const std::exception&) {
            throw std::runtime_error("cannot load the TLS certificate or key");
        }
    }
}

HttpServer::~HttpServer() {
    stop();
    // stop just sets a flag. These steps end any threads still listed; a serve that ran to its end
    // has already joined them and cleared the list.
    for (auto& loop : state_->loops) {
        loop->stop();
    }
    for (std::thread& thread : state_->threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    // Worker tasks use the handlers and loops held in state_, so they must be over before it is
    // destroyed.
    state_->shared.workers.join();
}

int HttpServer::bind(const std::string& address, int port) {
    tcp::acceptor& acceptor = *state_->acceptor;
    const tcp::endpoint endpoint(asio::ip::make_address(address), static_cast<unsigned short>(port));
    acceptor.open(endpoint.protocol());
    // Lets a restarted server take its port again while old connections linger in TIME_WAIT.
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(asio::socket_base::max_listen_connections);
    return acceptor.local_endpoint().port();
}

void HttpServer::accept() {
    State& state = *state_;
    asio::io_context& loop = *state.loops[state.nextLoop];
    state.nextLoop = (state.nextLoop + 1) % state.loops.size();
    state.acceptor->async_accept(loop, [this, &state](boost::system::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !state.acceptor->is_open()) {
            return;
        }
        if (ec) {
            state.backoff->expires_after(acceptBackoff);
            state.backoff->async_wait([this](boost::system::error_code waited) {
                if (!waited) {
                    accept();
                }
            });
            return;
        }
        // The connection starts on the loop that owns its socket, with the place it was given here.
        HttpPlace place = HttpConnection::admit(socket, state.shared);
        asio::post(socket.get_executor(), [&state, socket = std::move(socket), place = std::move(place)]() mutable {
            if (state.tls) {
                HttpConnection::startTls(std::move(socket), *state.tls, std::move(place), state.shared);
            } else {
                HttpConnection::startPlain(std::move(socket), std::move(place), state.shared);
            }
        });
        accept();
    });
}

void HttpServer::serve() {
    State& state = *state_;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
    for (auto& loop : state.loops) {
        // Without the guard, run would return as soon as its loop had nothing to do, as with a
        // loop that has no connection yet.
        keepRunning.push_back(asio::make_work_guard(*loop));
        state.threads.emplace_back([&loop] { loop->run(); });
    }
    asio::post(*state.loops.front(), [this] { accept(); });
    {
        std::unique_lock lock(stopMutex_);
        // The flag is tested before sleeping, so a stop that came before serve is not missed.
        stopRequested_.wait(lock, [this] { return stopping_; });
    }
    // From now on replies announce the close, and connections end after them instead of waiting
    // for another request.
    state.shared.stopping = true;
    asio::post(*state.loops.front(), [&state] {
        boost::system::error_code ignored;
        state.acceptor->close(ignored);
        state.backoff->cancel();
    });
    const auto deadline = std::chrono::steady_clock::now() + finishInFlight;
    // inFlight falls when a reply has been written, and writing needs running loops, so they are
    // stopped after this wait.
    while (state.shared.inFlight > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (auto& loop : state.loops) {
        loop->stop();
    }
    for (std::thread& thread : state.threads) {
        thread.join();
    }
    state.threads.clear();
    // A handler still running is waited for without a time limit; what it posts to a stopped loop
    // is not run.
    state.shared.workers.join();
}

void HttpServer::stop() {
    {
        const std::lock_guard lock(stopMutex_);
        // Set under the mutex so that it cannot fall between serve's test and its sleep, where the
        // notice would be lost.
        stopping_ = true;
    }
    stopRequested_.notify_all();
}

std::size_t HttpServer::openConnections() const { return state_->shared.table.open(); }

} // namespace server
