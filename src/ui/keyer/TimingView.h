#pragma once

#include <QWidget>
#include <deque>

#include "core/keyer/KeyDecoder.h"

// The last marks of the key on a time line: each tone as a bar of its real length with its ideal
// length drawn under it, each gap with its ideal length under it, so that a short dash or a long
// gap shows at a glance. The newest mark is at the right edge.
class TimingView : public QWidget
{
public:
    explicit TimingView(QWidget* parent);

    void setMarks(const std::deque<KeyMark>& marks);
    QSize sizeHint() const override { return {400, 70}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::deque<KeyMark> m_marks;
};
