/* A stand-in server for the load benchmark (server/bench), not part of the game server: it
 * answers every request with the same ready top-25 reply bytes on h2o's own event loops, so
 * the benchmark can set h2o's HTTP cost beside Boost.Beast's (our server) and nginx's.
 *   h2o-top25 PORT REPLY-FILE LOOPS
 * Each loop is one thread with its own listening socket (SO_REUSEPORT), as nginx's workers. */
#include <h2o.h>

#include <netinet/in.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

/* main fills in these variables before it starts the first loop thread, so the threads can read
   the reply and the port without a lock. */
static h2o_globalconf_t config;
static char *reply;
static size_t replyLength;
static int port;

static int answer(h2o_handler_t *self, h2o_req_t *req) {
    (void)self;
    req->res.status = 200;
    req->res.reason = "OK";
    /* With the length known up front, h2o sends a Content-Length header and need not use chunked
       encoding. */
    req->res.content_length = replyLength;
    h2o_add_header(&req->pool, &req->res.headers, H2O_TOKEN_CONTENT_TYPE, NULL, H2O_STRLIT("application/json"));
    h2o_send_inline(req, reply, replyLength);
    /* Zero tells h2o that this handler has taken the request. */
    return 0;
}

typedef struct {
    h2o_context_t context;
    h2o_accept_ctx_t accept;
} Loop;

static void onAccept(h2o_socket_t *listener, const char *err) {
    if (err != NULL) {
        return;
    }
    /* runLoop stores the loop here before it starts reading, so the pointer is set by the first
       call. */
    Loop *loop = listener->data;
    h2o_socket_t *sock = h2o_evloop_socket_accept(listener);
    if (sock != NULL) {
        h2o_accept(&loop->accept, sock);
    }
}

/* Both options must be set before bind: SO_REUSEPORT lets every loop bind the same port, and the
   kernel spreads new connections over the sockets. The socket listens on loopback only. A failure
   in any loop ends the whole process. */
static int listenOn(void) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons((unsigned short)port);
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0 ||
        bind(fd, (struct sockaddr *)&address, sizeof address) != 0 || listen(fd, SOMAXCONN) != 0) {
        perror("h2o-top25: listen");
        exit(1);
    }
    return fd;
}

/* An h2o context belongs to one event loop, so each thread builds its own and shares only the
   configuration. The context must be ready before the accept settings point at it, and both before
   the listener starts. */
static void *runLoop(void *unused) {
    (void)unused;
    Loop *loop = calloc(1, sizeof *loop);
    h2o_context_init(&loop->context, h2o_evloop_create(), &config);
    loop->accept.ctx = &loop->context;
    loop->accept.hosts = config.hosts;
    /* The flag keeps h2o from reading data from the listening socket; readiness just leads to
       onAccept. */
    h2o_socket_t *listener = h2o_evloop_socket_create(loop->context.loop, listenOn(), H2O_SOCKET_FLAG_DONT_READ);
    listener->data = loop;
    h2o_socket_read_start(listener, onAccept);
    for (;;) {
        h2o_evloop_run(loop->context.loop, INT32_MAX);
    }
    return NULL;
}

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: h2o-top25 PORT REPLY-FILE LOOPS\n");
        return 2;
    }
    port = atoi(argv[1]);
    FILE *file = fopen(argv[2], "rb");
    if (file == NULL) {
        perror("h2o-top25: reply file");
        return 1;
    }
    /* The file size is the offset of its end; the rewind is needed before reading from the start. */
    fseek(file, 0, SEEK_END);
    replyLength = (size_t)ftell(file);
    rewind(file);
    reply = malloc(replyLength);
    if (fread(reply, 1, replyLength, file) != replyLength) {
        fprintf(stderr, "h2o-top25: cannot read the reply file\n");
        return 1;
    }
    fclose(file);

    h2o_config_init(&config);
    h2o_hostconf_t *host = h2o_config_register_host(&config, h2o_iovec_init(H2O_STRLIT("default")), 65535);
    /* The path "/" is a prefix of every request path, so any URL gets the reply. */
    h2o_pathconf_t *path = h2o_config_register_path(host, "/", 0);
    h2o_create_handler(path, sizeof(h2o_handler_t))->on_req = answer;

    /* Text that is not a number counts as 0 in atoi and so gives one loop. */
    const int loops = atoi(argv[3]) < 1 ? 1 : atoi(argv[3]);
    pthread_t threads[64];
    /* The array bounds the thread count: asking for 100 loops starts 64. */
    for (int i = 0; i < loops && i < 64; ++i) {
        pthread_create(&threads[i], NULL, runLoop, NULL);
    }
    /* runLoop does not return, so this wait keeps the process running until it is killed. */
    pthread_join(threads[0], NULL);
    return 0;
}
