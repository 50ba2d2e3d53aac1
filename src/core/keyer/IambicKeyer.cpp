#include "core/keyer/IambicKeyer.h"

IambicKeyer::IambicKeyer(KeyerMode mode, int64_t dotLength, int64_t dashLength, int64_t elementGap)
    : m_mode(mode)
    , m_dot(dotLength)
    , m_dash(dashLength)
    , m_gap(elementGap)
{
}

void IambicKeyer::Start(Paddle element, int64_t t, std::vector<KeyerTone>& out)
{
    const int64_t length = element == Paddle::Dot ? m_dot : m_dash;
    out.push_back({element, t, length});
    m_last = element;
    // Mode B remembers the opposite paddle held as the element starts: the squeeze goes on by one.
    m_memory = m_mode == KeyerMode::IambicB && Held(Opposite(element));
    m_next = t + length + m_gap;
}

void IambicKeyer::Run(int64_t t, std::vector<KeyerTone>& out)
{
    while (m_next >= 0 && m_next <= t) {
        const int64_t at = m_next;
        if (m_memory)
            Start(Opposite(m_last), at, out);
        else if (m_dotDown && m_dashDown)
            Start(Opposite(m_last), at, out);
        else if (m_dotDown)
            Start(Paddle::Dot, at, out);
        else if (m_dashDown)
            Start(Paddle::Dash, at, out);
        else
            m_next = -1;
    }
}

void IambicKeyer::SetPaddle(Paddle paddle, bool down, int64_t t, std::vector<KeyerTone>& out)
{
    // Decisions due before the event see the paddles as they were; one due at t sees the event.
    Run(t - 1, out);
    bool& held = paddle == Paddle::Dot ? m_dotDown : m_dashDown;
    const bool pressed = down && !held;
    held = down;
    if (pressed) {
        if (m_next < 0) {
            Start(paddle, t, out);
            return;
        }
        if (paddle != m_last)
            m_memory = true;
    }
    Run(t, out);
}
