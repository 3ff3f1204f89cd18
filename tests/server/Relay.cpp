/*
 * Passes bytes between clients and a PostgreSQL server over Unix sockets, from one thread that
 * polls the listening socket and both ends of each open line. Other threads only set atomic flags,
 * which the loop reads at the top of a turn or when it accepts, so the lines need no lock. Within
 * a turn a cut comes first, then a stall, then the traffic, and last at most one new connection.
 */
#include "Relay.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The socket file a PostgreSQL server on the default port makes in its socket folder.
QString socketIn(const QString& folder)
{
    return folder + QStringLiteral("/.s.PGSQL.5432");
}

sockaddr_un address(const QString& path)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray bytes = path.toLocal8Bit();
    // At most one byte less than the field is copied into the zeroed structure, so the path stays
    // terminated; a longer one is cut short.
    std::memcpy(a.sun_path, bytes.constData(), std::min<std::size_t>(bytes.size(), sizeof a.sun_path - 1));
    return a;
}

bool sendAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        // One send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
        // peer into an error here instead of a SIGPIPE that would end the process.
        const ssize_t sent = ::send(fd, data, std::size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

struct Line {
    int till = -1;
    int server = -1;
    // The COMMIT whose answer is lost went to the server: the next answer ends the line.
    bool losing = false;
};

void closeLine(Line& line)
{
    ::close(line.till);
    ::close(line.server);
    // The -1 marks the line for removal at the end of the turn in run().
    line.till = line.server = -1;
}

} // namespace

Relay::Relay(const QString& folder, const QString& serverFolder) : serverSocket_(socketIn(serverFolder))
{
    listening_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un a = address(socketIn(folder));
    if (::bind(listening_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listening_, 8) != 0) {
        ::close(listening_);
        listening_ = -1;
        return;
    }
    // Started last, once the socket listens; after a failed bind or listen there is no thread to
    // join.
    thread_ = std::thread([this] { run(); });
}

Relay::~Relay()
{
    stop_ = true;
    // Joined before the socket is closed, because the thread still polls and accepts on it.
    if (thread_.joinable())
        thread_.join();
    if (listening_ >= 0)
        ::close(listening_);
}

void Relay::stall(std::chrono::milliseconds most)
{
    // Cleared before the new deadline is set; the other way round, the mark of a very short stall
    // could be wiped.
    ranOut_ = false;
    stalledUntil_ = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        (std::chrono::steady_clock::now() + most).time_since_epoch())
                        .count();
}

void Relay::resume()
{
    stalledUntil_ = 0;
}

void Relay::run()
{
    std::vector<Line> lines;
    std::vector<char> buffer(65536);
    while (!stop_) {
        // Reading and clearing in one step keeps a cut requested meanwhile. Standing before the
        // stall, it also works during one.
        if (cut_.exchange(false)) {
            for (Line& line : lines)
                closeLine(line);
            lines.clear();
        }
        if (const std::int64_t until = stalledUntil_; until != 0) {
            const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count();
            if (now < until) {
                // Unread bytes wait in the sockets meanwhile; the short sleep keeps stop, cut and
                // resume noticed soon.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            // Only the stall that ran out ends here; one resumed or begun anew meanwhile is left.
            std::int64_t expected = until;
            if (stalledUntil_.compare_exchange_strong(expected, 0))
                ranOut_ = true;
        }
        std::vector<pollfd> watched{{listening_, POLLIN, 0}};
        for (const Line& line : lines) {
            watched.push_back({line.till, POLLIN, 0});
            watched.push_back({line.server, POLLIN, 0});
        }
        // The 50 ms limit lets an idle relay still see its flags.
        if (::poll(watched.data(), watched.size(), 50) <= 0)
            continue;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            Line& line = lines[i];
            if (watched[1 + 2 * i].revents) {
                const ssize_t got = ::recv(line.till, buffer.data(), buffer.size(), 0);
                if (got <= 0 || !sendAll(line.server, buffer.data(), got)) {
                    closeLine(line);
                    continue;
                }
                // The simple query "COMMIT", as libpq sends it.
                static const char commit[] = "COMMIT";
                // sizeof counts the closing zero, so seven bytes must match and "COMMIT;" does
                // not.
                if (loseCommit_ && std::search(buffer.begin(), buffer.begin() + got, commit,
                                               commit + sizeof commit) != buffer.begin() + got) {
                    line.losing = true;
                }
            }
            if (watched[2 + 2 * i].revents) {
                const ssize_t got = ::recv(line.server, buffer.data(), buffer.size(), 0);
                if (got > 0 && line.losing) {
                    // The server has committed and answered: the answer goes nowhere.
                    lost_ = true;
                    loseCommit_ = false;
                    // Closed after both flags are set, so a client that sees the break finds
                    // commitAnswerLost() true.
                    closeLine(line);
                    continue;
                }
                if (got <= 0 || !sendAll(line.till, buffer.data(), got))
                    closeLine(line);
            }
        }
        // Removed only now, as erasing inside the loop would shift the lines against their entries
        // in watched.
        lines.erase(
            std::remove_if(lines.begin(), lines.end(), [](const Line& line) { return line.till < 0; }),
            lines.end());
        if (watched[0].revents & POLLIN) {
            Line line;
            line.till = ::accept(listening_, nullptr, nullptr);
            if (line.till < 0)
                continue;
            line.server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un a = address(serverSocket_);
            // The connection is accepted first even while down, so the till sees its line close
            // rather than a refused connect.
            if (down_ || ::connect(line.server, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
                closeLine(line);
            else
                lines.push_back(line);
        }
    }
    for (Line& line : lines)
        closeLine(line);
}
