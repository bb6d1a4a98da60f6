#pragma once
// Ports for tests that listen, on a machine where many test processes run at once.
//
// A port found free and let go may be taken by another process before the test binds it, and
// a port in the kernel's range for outgoing connections (32768 and up unless set otherwise)
// may become the local end of any process's connection. So the ports handed out here lie
// below that range, in blocks that one process leases at a time: a process claims a block by
// binding the block's first port and keeping it until it ends (the kernel lets it go however
// the process ends), and hands out the other ports of its blocks one by one, each checked free
// for both TCP and UDP.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <random>
#include <stdexcept>

namespace testing_support {

class PortLease {
  public:
    static constexpr int kFirst = 20000, kBlock = 32, kBlocks = (32768 - kFirst) / kBlock;

    static PortLease& Process() {
        static PortLease lease;
        return lease;
    }

    // The first of `count` consecutive ports (fewer than a block) free right now.
    uint16_t Take(int count) {
        std::lock_guard g(lock_);
        for (;;) {
            if (next_ + count > end_) Lease();
            const int first = next_;
            next_ += count;
            bool free = true;
            for (int p = first; p < first + count && free; ++p)
                free = Bindable(SOCK_STREAM, p) && Bindable(SOCK_DGRAM, p);
            if (free) return uint16_t(first);
        }
    }

  private:
    static int Bound(int type, int port) {
        const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
        if (fd >= 0) close(fd);
        return -1;
    }
    static bool Bindable(int type, int port) {
        const int fd = Bound(type, port);
        if (fd >= 0) close(fd);
        return fd >= 0;
    }

    void Lease() {
        std::random_device seed;
        std::mt19937 gen(seed());
        for (int tries = 0; tries < 4 * kBlocks; ++tries) {
            const int key = kFirst + int(gen() % kBlocks) * kBlock;
            if (Bound(SOCK_STREAM, key) >= 0) { // kept open until the process ends
                next_ = key + 1;
                end_ = key + kBlock;
                return;
            }
        }
        throw std::runtime_error("no block of test ports is free");
    }

    std::mutex lock_;
    int next_ = 0, end_ = 0;
};

// A port that no other test process holds or will be handed, free for TCP and UDP.
inline uint16_t FreePort() {
    return PortLease::Process().Take(1);
}

// The first of `count` such ports in a row.
inline uint16_t FreePorts(int count) {
    return PortLease::Process().Take(count);
}

} // namespace testing_support
