/*
 * Gives the MIDI code a reading and a writing cursor over bytes in memory. The reader merely views
 * its input, so those bytes must outlive it and the spans it hands out. The writer owns its
 * buffer, overwriting inside it and appending at its end. Both keep their position between zero
 * and the byte count, which the subtraction in Remaining and the choice in WriteByte depend on.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "midi/MidiExceptions.h"

// Reads a MIDI file held whole in memory; every read is bounds-checked.
class MidiByteReader {
  public:
    explicit MidiByteReader(std::span<const uint8_t> data) : data_(data) {}

    uint8_t ReadByte() {
        if (position_ >= data_.size()) ThrowEndOfData();
        return data_[position_++];
    }
    // Big-endian numbers of the chunk headers.
    uint16_t ReadUInt16() {
        uint16_t high = ReadByte();
        // The high byte is read in a statement of its own, since the operands of | have no fixed
        // order of evaluation: 0x01 0xE0 must give 480.
        return static_cast<uint16_t>(high << 8 | ReadByte());
    }
    uint32_t ReadUInt32() {
        uint32_t high = ReadUInt16();
        return high << 16 | ReadUInt16();
    }
    // Up to `count` bytes: fewer when the input ends first.
    std::span<const uint8_t> ReadUpTo(std::size_t count) {
        std::size_t n = count < Remaining() ? count : Remaining();
        std::span<const uint8_t> bytes = data_.subspan(position_, n);
        position_ += n;
        return bytes;
    }

    std::size_t Position() const { return position_; }
    void SetPosition(std::size_t position) {
        // The position just past the last byte is allowed; it means that nothing remains.
        if (position > data_.size()) ThrowEndOfData();
        position_ = position;
    }
    std::size_t Remaining() const { return data_.size() - position_; }
    std::span<const uint8_t> RemainingBytes() const { return data_.subspan(position_); }
    std::size_t Size() const { return data_.size(); }
    std::span<const uint8_t> AllBytes() const { return data_; }

    [[noreturn]] static void ThrowEndOfData();

  private:
    std::span<const uint8_t> data_;
    std::size_t position_ = 0;
};

// Collects a MIDI file in memory; chunk lengths are filled in afterwards by seeking back.
class MidiByteWriter {
  public:
    void WriteByte(uint8_t value) {
        if (position_ == bytes_.size()) {
            bytes_.push_back(value);
        } else {
            bytes_[position_] = value;
        }
        ++position_;
    }
    void Write(std::span<const uint8_t> values) {
        for (uint8_t value : values) WriteByte(value);
    }
    void WriteUInt16(uint16_t value) {
        WriteByte(static_cast<uint8_t>(value >> 8));
        WriteByte(static_cast<uint8_t>(value));
    }
    void WriteUInt32(uint32_t value) {
        WriteUInt16(static_cast<uint16_t>(value >> 16));
        WriteUInt16(static_cast<uint16_t>(value));
    }

    std::size_t Position() const { return position_; }
    void SetPosition(std::size_t position) {
        // Clamped to the end, so a later write cannot leave a gap of unwritten bytes.
        position_ = position < bytes_.size() ? position : bytes_.size();
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
    std::size_t position_ = 0;
};
