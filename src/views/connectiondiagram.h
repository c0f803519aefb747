#pragma once

#include <QWidget>

// The picture of how the tester is wired for a measurement function: the tester with its four
// terminals named as the configuration names them (E, ES, S, H or X, Xv, Y, Z), the leads in use
// and what they go to: a resistance under test, earth rods along the ground, clamps or a flexible
// loop. Drawn as lines, so it stays sharp at any pixel ratio.
class ConnectionDiagram : public QWidget {
    Q_OBJECT

public:
    // The logical drawing the widget scales into its rectangle, and where the rods go into the ground.
    static constexpr int drawingWidth = 320;
    static constexpr int drawingHeight = 150;
    static constexpr int groundY = 110;

    explicit ConnectionDiagram(QWidget* parent = nullptr);

    // Redrawn only when the function or the naming changed.
    void setConnection(int function, bool esNames);
    int function() const { return function_; }

    QSize sizeHint() const override { return {drawingWidth, drawingHeight}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * drawingHeight / drawingWidth; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int function_ = -1;
    bool esNames_ = true;
};
