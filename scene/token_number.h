// The number a token of a scene file stands for, read as the C library's atol reads it: one
// optional sign, then decimal digits up to the first byte that is not one. The digits are
// accumulated as 10 * value + digit modulo 2^32 and negated at the end after a '-', so every
// token of any length has a value and no arithmetic overflows.
#pragma once

#include <cstddef>
#include <cstdint>

// Resumable, so a token cut in two by a read block converts exactly as the whole token does.
class TokenNumber {
public:
    void Scan(const unsigned char* bytes, std::size_t size) {
        std::size_t i = 0;
        if (phase_ == Phase::Start && size > 0) {
            phase_ = Phase::Digits;
            if (bytes[0] == '+' || bytes[0] == '-') {
                negative_ = bytes[0] == '-';
                i = 1;
            }
        }
        if (phase_ != Phase::Digits) {
            return;
        }
        std::uint32_t value = magnitude_;
        for (; i < size; ++i) {
            const unsigned digit = static_cast<unsigned>(bytes[i]) - static_cast<unsigned>('0');
            if (digit > 9u) {
                phase_ = Phase::Done;
                break;
            }
            value = value * 10u + digit;
        }
        magnitude_ = value;
    }

    double Value() const {
        const std::uint32_t bits = negative_ ? 0u - magnitude_ : magnitude_;
        return static_cast<double>(static_cast<std::int32_t>(bits));
    }

private:
    enum class Phase : unsigned char { Start, Digits, Done };

    std::uint32_t magnitude_ = 0;
    bool negative_ = false;
    Phase phase_ = Phase::Start;
};
