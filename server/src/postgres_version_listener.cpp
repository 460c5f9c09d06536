/*
 * Follows the version of the ranking in PostgreSQL on one background thread and passes it to three
 * callbacks. Each round of Loop connects, subscribes, reads the version once, then sleeps in poll
 * until the server or the destructor has something for it. A lost or failed connection ends the
 * round, and the next one starts after a pause. The thread starts inside the constructor, so
 * callbacks may run before that returns.
 */
#include "postgres_version_listener.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdlib>

#include "postgres_connection.h"
#include "score_store.h"
#include "store_error_log.h"

namespace tq {
namespace {

constexpr int kRetryMilliseconds = 1000;

} // namespace

PostgresVersionListener::PostgresVersionListener(std::string connection, std::function<void(std::int64_t)> onListening,
                                                 std::function<void()> onDeaf,
                                                 std::function<void(std::int64_t)> onHeard)
    : conninfo(std::move(connection)), listening(std::move(onListening)), deaf(std::move(onDeaf)),
      heard(std::move(onHeard)), wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), listener([this] { Loop(); }) {}

PostgresVersionListener::~PostgresVersionListener() {
    const std::uint64_t one = 1;
    if (write(wakeFd, &one, sizeof one) != sizeof one) {
        // Cannot happen with an eventfd this small; the thread would then end at its next wait.
    }
    listener.join();
    close(wakeFd);
}

void PostgresVersionListener::Loop() {
    for (;;) {
        std::unique_ptr<PostgresConnection> db;
        try {
            db = std::make_unique<PostgresConnection>(conninfo);
            // LISTEN comes before the read: a change committed between the two raises a
            // notification, while in the other order it would go unheard.
            db->Exec((std::string("LISTEN ") + kChannel).c_str());
            listening(db->Exec("SELECT version FROM score_version WHERE id = 1").Int(0, 0));
        } catch (const StoreError& failure) {
            LogStoreError(std::string("listening for other writers: ") + failure.what());
            db.reset();
        }
        while (db) {
            pollfd ready[2] = {{db->Socket(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
            if (poll(ready, 2, -1) < 0) continue;
            if (ready[1].revents != 0) {
                deaf();
                return;
            }
            if (!db->ConsumeInput()) break;
            for (const std::string& payload : db->TakeNotifications()) heard(std::atoll(payload.c_str()));
        }
        deaf();
        pollfd stop{wakeFd, POLLIN, 0};
        // The pause waits on wakeFd, so destruction need not sit out the second. Nothing reads
        // that descriptor, so one write stays visible to whichever poll comes next.
        if (poll(&stop, 1, kRetryMilliseconds) > 0) return;
    }
}

} // namespace tq
