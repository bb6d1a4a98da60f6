/*
 * Turns frames into bytes and back: EncodeFrame and EncodeMessageFrame append a little-endian u32
 * length and a body that starts with the kind byte, TFrameReader cuts a received stream into such
 * bodies, and DecodeFrame checks one body and reads it into a TFrame. TWriter and TReader fix the
 * field order, so each case of EncodeFrame must write its fields in the order the matching case of
 * DecodeBody reads them. Failures stick: once a stream or a body fails, nothing more is taken from
 * it.
 */
#include "platform/session/SessionFrame.h"

#include <cstring>

namespace {

// Appends fields to the caller's vector, every integer least significant byte first.
class TWriter {
  public:
    explicit TWriter(std::vector<uint8_t>& out) : out_(out) {}
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v) {
        for (int i = 0; i < 2; ++i)
            out_.push_back(uint8_t(v >> (8 * i)));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out_.push_back(uint8_t(v >> (8 * i)));
    }
    void Guid(const TGUID& g) {
        const auto bytes = GUIDToBytes(g);
        out_.insert(out_.end(), bytes.begin(), bytes.end());
    }
    // Names longer than the wire allows are cut, as the caller's own buffer would cut them.
    void Name(const std::string& s) {
        // Cutting at kMaxNameLength keeps the frame decodable, because TReader::Name refuses
        // anything longer; a 2000-byte name goes out as its first 1023 bytes.
        const size_t n = s.size() < kMaxNameLength ? s.size() : kMaxNameLength;
        U16(uint16_t(n));
        out_.insert(out_.end(), s.begin(), s.begin() + std::ptrdiff_t(n));
    }
    // The field order here must match TReader::Player: id, address, port, name, key.
    void Player(const TWirePlayer& p) {
        U32(p.Id);
        U32(p.Ip);
        U16(p.Port);
        Name(p.Name);
        Guid(p.Key);
    }

  private:
    std::vector<uint8_t>& out_;
};

// Reads the fields of one body; each method returns false and leaves the position unchanged when
// too few bytes remain, and Fail keeps only the first reason it is given.
class TReader {
  public:
    TReader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool U8(uint8_t& v) {
        if (!Need(1)) return false;
        v = p_[pos_++];
        return true;
    }
    bool U16(uint16_t& v) {
        if (!Need(2)) return false;
        v = uint16_t(p_[pos_] | p_[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    bool U32(uint32_t& v) {
        if (!Need(4)) return false;
        v = uint32_t(p_[pos_]) | uint32_t(p_[pos_ + 1]) << 8 | uint32_t(p_[pos_ + 2]) << 16 |
            uint32_t(p_[pos_ + 3]) << 24;
        pos_ += 4;
        return true;
    }
    bool Guid(TGUID& g) {
        if (!Need(16)) return false;
        g = GUIDFromBytes({p_ + pos_, 16});
        pos_ += 16;
        return true;
    }
    bool Name(std::string& s) {
        uint16_t n = 0;
        if (!U16(n)) return false;
        // The length is checked against the bound before the bytes are needed, so an oversized
        // name is reported as such even when the body is also short.
        if (n > kMaxNameLength) return Fail("a name of " + std::to_string(n) + " bytes");
        if (!Need(n)) return false;
        s.assign(reinterpret_cast<const char*>(p_ + pos_), n);
        pos_ += n;
        return true;
    }
    bool Id(uint32_t& v) {
        if (!U32(v)) return false;
        // A zero id fails the frame wherever Id is used instead of U32.
        return v != 0 || Fail("a player id of 0");
    }
    bool Magic() {
        uint32_t m = 0;
        if (!U32(m)) return false;
        return m == kProtocolMagic || Fail("not a session peer");
    }
    bool Player(TWirePlayer& p) {
        return Id(p.Id) && U32(p.Ip) && U16(p.Port) && Name(p.Name) && Guid(p.Key);
    }
    bool Count(size_t& count) {
        uint16_t n = 0;
        if (!U16(n)) return false;
        // Bounding the count also bounds the resize that callers do before reading the entries, to
        // at most kMaxSessionPlayers.
        if (n > kMaxSessionPlayers) return Fail("a count of " + std::to_string(n) + " players");
        count = n;
        return true;
    }
    // Any byte left after the last field fails the frame.
    bool End() { return pos_ == n_ || Fail(std::to_string(n_ - pos_) + " bytes too many"); }
    size_t Left() const { return n_ - pos_; }
    void Rest(std::vector<uint8_t>& data) {
        data.assign(p_ + pos_, p_ + n_);
        pos_ = n_;
    }
    bool Fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        return false;
    }
    // With no recorded reason, the failure came from Need, so the body ended early.
    std::string Error() const { return error_.empty() ? "a truncated frame" : error_; }

  private:
    // Written as k <= n_ - pos_ so that a large k cannot wrap; pos_ never passes n_, since it only
    // moves after Need succeeds or is set to n_ by Rest.
    bool Need(size_t k) { return k <= n_ - pos_; }

    const uint8_t* p_;
    size_t n_;
    size_t pos_ = 0;
    std::string error_;
};

// Reads the fields of f.Kind, whose byte DecodeFrame has already taken; a failure leaves f partly
// filled.
bool DecodeBody(TReader& r, TFrame& f) {
    switch (f.Kind) {
    case TFrameKind::Join:
        return r.Magic() && r.Guid(f.Application) && r.Guid(f.Instance) && r.U16(f.Port) &&
               r.Name(f.Name);
    case TFrameKind::Peek:
        return r.Magic() && r.Guid(f.Application) && r.Guid(f.Instance);
    case TFrameKind::Accept: {
        size_t count = 0;
        if (!(r.Guid(f.Instance) && r.Name(f.Name) && r.U32(f.MaxPlayers) && r.Id(f.Id) &&
              r.Id(f.HostId) && r.U32(f.NextId) && r.Count(count)))
            return false;
        // Entries are read into the sized vector; a short body fails at the first missing field.
        f.Players.resize(count);
        for (auto& p : f.Players)
            if (!r.Player(p)) return false;
        return true;
    }
    case TFrameKind::Refuse: {
        uint8_t reason = 0;
        if (!r.U8(reason)) return false;
        if (reason < 1 || reason > kRefuseReasonLast)
            return r.Fail("an unknown refusal " + std::to_string(reason));
        f.Reason = TRefuseReason(reason);
        return true;
    }
    case TFrameKind::PeekReply: {
        size_t count = 0;
        if (!r.Count(count)) return false;
        f.Players.resize(count);
        for (auto& p : f.Players)
            if (!r.Name(p.Name)) return false;
        return true;
    }
    case TFrameKind::Hello:
        return r.Magic() && r.Guid(f.Instance) && r.Id(f.Id) && r.Guid(f.Key);
    case TFrameKind::PlayerAdded:
        f.Players.resize(1);
        return r.Player(f.Players[0]) && r.U32(f.NextId);
    case TFrameKind::Message:
        // A message must carry at least 4 data bytes after the kind; Rest then takes everything
        // left, so End always succeeds after it.
        if (r.Left() < 4) return r.Fail("a message of " + std::to_string(r.Left()) + " bytes");
        r.Rest(f.Data);
        return true;
    // Heartbeat and Goodbye carry nothing, so End then refuses any byte after the kind.
    case TFrameKind::Heartbeat:
    case TFrameKind::Goodbye:
        return true;
    case TFrameKind::Kick: {
        uint8_t reason = 0;
        if (!(r.Id(f.Id) && r.U8(reason))) return false;
        if (reason < 1 || reason > kKickReasonLast)
            return r.Fail("an unknown kick reason " + std::to_string(reason));
        f.Kicked = TKickReason(reason);
        return true;
    }
    case TFrameKind::Search:
        return r.Magic() && r.Guid(f.Application);
    case TFrameKind::SearchReply:
        return r.Magic() && r.Guid(f.Application) && r.Guid(f.Instance) && r.U32(f.Ip) &&
               r.U16(f.Port) && r.Name(f.Name);
    case TFrameKind::Unreachable:
    case TFrameKind::LinkQuery:
        return r.Id(f.Id);
    case TFrameKind::LinkReport: {
        size_t count = 0;
        if (!(r.Id(f.Id) && r.Count(count))) return false;
        f.Players.resize(count);
        for (auto& p : f.Players)
            if (!r.Id(p.Id)) return false;
        return true;
    }
    }
    // Reached only for a kind outside the enum, which DecodeFrame refuses before calling; no
    // reason is set, so Error reports a truncated frame.
    return false;
}

} // namespace

void TFrameReader::Feed(const uint8_t* data, size_t size) {
    // Bytes that arrive after an error are dropped, since the stream is no longer split.
    if (!error_.empty() || size == 0) return;
    // Consumed bytes are cut away only once they are at least half of the buffer, which spreads
    // the cost of erasing over many frames: with 100 bytes held and 60 taken, 60 are erased and
    // pos_ returns to 0; with 30 taken, nothing moves.
    if (pos_ > 0 && pos_ >= buffer_.size() / 2) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(pos_));
        pos_ = 0;
    }
    buffer_.insert(buffer_.end(), data, data + size);
}

bool TFrameReader::Next(std::vector<uint8_t>& body) {
    if (!error_.empty() || Buffered() < 4) return false;
    const uint8_t* p = buffer_.data() + pos_;
    const uint32_t length =
        uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    // A zero length is refused because every body holds at least its kind byte; the error stays
    // set, so every later Next also returns false.
    if (length == 0 || length > maxBody_) {
        error_ = "a frame length of " + std::to_string(length);
        return false;
    }
    // Buffered() is at least 4 here, so the subtraction cannot wrap; a prefix of 5 needs 9 bytes
    // buffered.
    if (Buffered() - 4 < length) return false;
    body.assign(p + 4, p + 4 + length);
    pos_ += 4 + length;
    return true;
}

bool DecodeFrame(const uint8_t* body, size_t size, TFrame& frame, std::string& error) {
    // Reset first, so that the fields the kind does not carry are zero, as TFrame promises.
    frame = TFrame();
    if (size == 0) {
        error = "an empty frame";
        return false;
    }
    if (body[0] < 1 || body[0] > kFrameKindLast) {
        error = "an unknown frame kind " + std::to_string(body[0]);
        return false;
    }
    frame.Kind = TFrameKind(body[0]);
    TReader r(body + 1, size - 1);
    // The body must be used exactly: DecodeBody takes the fields and End refuses leftovers.
    if (DecodeBody(r, frame) && r.End()) return true;
    error = r.Error();
    return false;
}

void EncodeFrame(const TFrame& f, std::vector<uint8_t>& out) {
    // Message frames skip the placeholder, because their length is known before anything is
    // written.
    if (f.Kind == TFrameKind::Message) return EncodeMessageFrame(f.Data.data(), f.Data.size(), out);
    // start lets the frame follow bytes already in out; the length is written as 0 now and patched
    // at the end, once the body size is known.
    const size_t start = out.size();
    TWriter w(out);
    w.U32(0);
    w.U8(uint8_t(f.Kind));
    switch (f.Kind) {
    case TFrameKind::Join:
        w.U32(kProtocolMagic), w.Guid(f.Application), w.Guid(f.Instance), w.U16(f.Port);
        w.Name(f.Name);
        break;
    case TFrameKind::Peek:
        w.U32(kProtocolMagic), w.Guid(f.Application), w.Guid(f.Instance);
        break;
    case TFrameKind::Accept:
        w.Guid(f.Instance), w.Name(f.Name), w.U32(f.MaxPlayers), w.U32(f.Id), w.U32(f.HostId);
        w.U32(f.NextId), w.U16(uint16_t(f.Players.size()));
        for (const auto& p : f.Players)
            w.Player(p);
        break;
    case TFrameKind::Refuse:
        w.U8(uint8_t(f.Reason));
        break;
    case TFrameKind::PeekReply:
        w.U16(uint16_t(f.Players.size()));
        for (const auto& p : f.Players)
            w.Name(p.Name);
        break;
    case TFrameKind::Hello:
        w.U32(kProtocolMagic), w.Guid(f.Instance), w.U32(f.Id), w.Guid(f.Key);
        break;
    case TFrameKind::PlayerAdded:
        // at(0) throws std::out_of_range when Players is empty.
        w.Player(f.Players.at(0)), w.U32(f.NextId);
        break;
    case TFrameKind::Kick:
        w.U32(f.Id), w.U8(uint8_t(f.Kicked));
        break;
    case TFrameKind::Search:
        w.U32(kProtocolMagic), w.Guid(f.Application);
        break;
    case TFrameKind::SearchReply:
        w.U32(kProtocolMagic), w.Guid(f.Application), w.Guid(f.Instance), w.U32(f.Ip);
        w.U16(f.Port), w.Name(f.Name);
        break;
    case TFrameKind::Unreachable:
    case TFrameKind::LinkQuery:
        w.U32(f.Id);
        break;
    case TFrameKind::LinkReport:
        w.U32(f.Id), w.U16(uint16_t(f.Players.size()));
        for (const auto& p : f.Players)
            w.U32(p.Id);
        break;
    case TFrameKind::Message:
    case TFrameKind::Heartbeat:
    case TFrameKind::Goodbye:
        break;
    }
    // The length counts the kind byte and the fields but not the 4 prefix bytes: a Heartbeat comes
    // out as 01 00 00 00 followed by its kind byte.
    const uint32_t length = uint32_t(out.size() - start - 4);
    for (int i = 0; i < 4; ++i)
        out[start + size_t(i)] = uint8_t(length >> (8 * i));
}

void EncodeMessageFrame(const void* data, size_t size, std::vector<uint8_t>& out) {
    TWriter w(out);
    // The length is the data size plus one for the kind byte.
    w.U32(uint32_t(size + 1));
    w.U8(uint8_t(TFrameKind::Message));
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}
