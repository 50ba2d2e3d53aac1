#pragma once

#include <cstdint>
#include <vector>

enum class KeyerMode
{
    Straight,
    IambicA,
    IambicB
};

enum class Paddle
{
    Dot,
    Dash
};

// One element the keyer sends: a tone from `start` for `length` samples of the stream's clock.
struct KeyerTone
{
    Paddle element;
    int64_t start;
    int64_t length;
};

// The iambic keyer on sample times. Every element is followed by one element gap; at the end of
// that gap the keyer decides the next element:
//   - a remembered element first: the opposite paddle was pressed while the last element and its gap
//     ran (both modes), or, in mode B only, was already held when that element started (so releasing
//     a squeeze during an element still sends one more, opposite element);
//   - both paddles held: the opposite of the last element;
//   - one paddle held: its element;
//   - none: the keyer stops, and the next press starts an element at once.
// From rest the first paddle pressed sends first. Repeated presses of a held paddle (key auto-repeat)
// change nothing.
class IambicKeyer
{
public:
    IambicKeyer(KeyerMode mode, int64_t dotLength, int64_t dashLength, int64_t elementGap);

    // A paddle goes down or up at sample t (never earlier than an earlier call); the tones that start
    // up to t are appended to `out`.
    void SetPaddle(Paddle paddle, bool down, int64_t t, std::vector<KeyerTone>& out);
    // Lets the keyer decide every element due up to sample t.
    void Run(int64_t t, std::vector<KeyerTone>& out);
    // The sample at which the next decision is due, or -1 when the keyer rests.
    int64_t NextDecision() const { return m_next; }
    bool Held(Paddle paddle) const { return paddle == Paddle::Dot ? m_dotDown : m_dashDown; }

private:
    void Start(Paddle element, int64_t t, std::vector<KeyerTone>& out);
    static Paddle Opposite(Paddle p) { return p == Paddle::Dot ? Paddle::Dash : Paddle::Dot; }

    KeyerMode m_mode;
    int64_t m_dot;
    int64_t m_dash;
    int64_t m_gap;
    bool m_dotDown = false;
    bool m_dashDown = false;
    int64_t m_next = -1;      // end of the last element's gap; -1 at rest
    Paddle m_last = Paddle::Dot;
    bool m_memory = false;    // the opposite of m_last is to be sent next
};
