#pragma once

#include <QLabel>

// A panel: a label that reports a click on itself. It fits its font to its text (FitFont) when it
// is first shown, so that start-up need not measure texts that may never be seen.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool pressed = false;
    bool fitted = false;
};
