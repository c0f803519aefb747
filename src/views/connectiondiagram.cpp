/*
 * Draws how the tester is wired for a measurement function: the tester box with four terminals,
 * the ground line, the leads and what they lead to. A function number is turned into a small
 * wiring description, and painting works from that description alone, so a new function usually
 * needs only another case in the table. Coordinates are in fixed drawing units that the painter
 * scales to the widget. The painting order matters, as later shapes cover earlier ones.
 */
#include "views/connectiondiagram.h"

#include "common/stringids.h"
#include "common/stringtable.h"
#include "measurement/measurementfunctions.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <vector>

namespace {

namespace Fn = MeasurementFunction;

// Chooses the shape drawn at the lead ends, and with it the height at which the leads stop.
enum class Target { Resistor, Rods, Clamps, FlexLoop };

// One lead: the terminal (0 E, 1 ES, 2 S, 3 H) and the x of the rod or resistor end it goes to.
struct Lead {
    int terminal;
    int x;
    bool current; // a current lead, else a potential lead
};

struct Wiring {
    Target target = Target::Rods;
    // The order counts: a lead's position sets the height of its horizontal run, and the first one
    // must be the E lead when clampOnE is set.
    std::vector<Lead> leads;
    bool clampOnE = false; // a clamp around the lead of the earth electrode
};

// Indexed by terminal number, so the order must match the one given for Lead.
constexpr std::array<int, 4> socketX = {50, 120, 190, 260};
constexpr int boxBottom = 42;
constexpr int resistorLeft = 120;
constexpr int resistorRight = 190;
constexpr int resistorY = 92;
constexpr int clampRodX = 155;

// A function without a case gets rods with no leads, which leaves just the tester and the ground
// line in the picture.
Wiring wiringOf(int function)
{
    switch (function) {
    case Fn::DcTwoWireManual:
    case Fn::DcTwoWireAuto:
    case Fn::DcTwoWireCompensation: return {Target::Resistor, {{0, resistorLeft, true}, {3, resistorRight, true}}};
    case Fn::DcFourWireManual:
    case Fn::DcFourWireAuto:
        return {
            Target::Resistor,
            {{0, resistorLeft, true}, {1, resistorLeft, false}, {2, resistorRight, false}, {3, resistorRight, true}}};
    case Fn::AcCouplingTwoPole:
    case Fn::AcTwoPoleCompensation: return {Target::Rods, {{0, 40, true}, {3, 280, true}}};
    case Fn::ThreePole:
    case Fn::AcCouplingThreePoleType1:
    case Fn::AcCouplingThreePoleType2:
    case Fn::AcCouplingResults:
    case Fn::ThreePoleWithDistances: return {Target::Rods, {{0, 40, true}, {2, 188, false}, {3, 290, true}}};
    case Fn::FourPoleWenner:
    case Fn::FourPoleEarth:
    case Fn::SoilPotential: return {Target::Rods, {{0, 40, true}, {1, 120, false}, {2, 200, false}, {3, 280, true}}};
    case Fn::FourPoleSchlumberger:
        return {Target::Rods, {{0, 30, true}, {1, 140, false}, {2, 170, false}, {3, 290, true}}};
    case Fn::FourPoleWithClamp:
        return {Target::Rods, {{0, 40, true}, {1, 120, false}, {2, 200, false}, {3, 280, true}}, true};
    // Both leads go to the same x, since the two clamps sit on a single rod.
    case Fn::TwoClamp: return {Target::Clamps, {{0, clampRodX, true}, {3, clampRodX, false}}};
    case Fn::FlexLoop: return {Target::FlexLoop, {{0, clampRodX, true}, {2, 230, false}, {3, 295, true}}};
    default: return {Target::Rods, {}};
    }
}

void drawRod(QPainter& painter, int x)
{
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 4, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(x, ConnectionDiagram::groundY - 10, x, ConnectionDiagram::groundY + 25);
}

void drawClamp(QPainter& painter, QPoint centre)
{
    painter.setPen(QPen(QColor(0x20, 0x60, 0x20), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, 9, 6);
}

} // namespace

ConnectionDiagram::ConnectionDiagram(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumSize(drawingWidth / 2, drawingHeight / 2);
    setMaximumHeight(drawingHeight * 3 / 2);
}

void ConnectionDiagram::setConnection(int function, bool esNames)
{
    // Setting the same connection again causes no repaint.
    if (function == function_ && esNames == esNames_)
        return;
    function_ = function;
    esNames_ = esNames;
    update();
}

void ConnectionDiagram::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The smaller ratio keeps the proportions and fits the whole drawing in. In a widget of the
    // drawing's height but twice its width the scale is 1, and half the spare width goes to each
    // side.
    const double scale = std::min(double(width()) / drawingWidth, double(height()) / drawingHeight);
    painter.translate((width() - drawingWidth * scale) / 2, (height() - drawingHeight * scale) / 2);
    painter.scale(scale, scale);

    // The tester and its terminals.
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
    painter.setBrush(QColor(0xf0, 0xc0, 0x30));
    painter.drawRoundedRect(QRectF(10, 4, 300, boxBottom - 4), 6, 6);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    // The names are two runs of four consecutive string ids. Without ES names, terminal 2 takes
    // the first id plus 6.
    const int firstName = StringId::terminalNamesFirst + (esNames_ ? 0 : 4);
    for (size_t terminal = 0; terminal < socketX.size(); ++terminal) {
        const int x = socketX[terminal];
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPointF(x, boxBottom - 8), 4, 4);
        painter.drawText(QRectF(x - 20, 6, 40, 16), Qt::AlignCenter, loadString(firstName + int(terminal)));
    }

    // The ground.
    painter.setPen(QPen(QColor(0x8b, 0x5a, 0x2b), 2));
    painter.drawLine(0, groundY, drawingWidth, groundY);

    const Wiring wiring = wiringOf(function_);
    // Each lead runs down from its terminal, along at a height of its own, then down to its end.
    for (size_t i = 0; i < wiring.leads.size(); ++i) {
        const Lead& lead = wiring.leads[i];
        const int x0 = socketX[size_t(lead.terminal)];
        // Four leads run at 52, 60, 68 and 76, so their horizontal parts never coincide and all
        // stay above the resistor's top edge at 86.
        const int run = boxBottom + 10 + 8 * int(i);
        // Leads end halfway down the resistor's side, or at the top of a rod as drawRod() draws
        // it.
        const int end = wiring.target == Target::Resistor ? resistorY : groundY - 10;
        QPainterPath path(QPointF(x0, boxBottom - 8));
        path.lineTo(x0, run);
        path.lineTo(lead.x, run);
        path.lineTo(lead.x, end);
        painter.setPen(QPen(lead.current ? QColor(0xc0, 0x20, 0x20) : QColor(0x20, 0x40, 0xc0), 1.5));
        // Without this the path would be filled with the black brush left over from the sockets.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    switch (wiring.target) {
    case Target::Resistor:
        painter.setPen(QPen(Qt::black, 1.5));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(resistorLeft, resistorY - 6, resistorRight - resistorLeft, 12));
        break;
    case Target::Rods:
        for (const Lead& lead : wiring.leads)
            drawRod(painter, lead.x);
        if (wiring.clampOnE && !wiring.leads.empty())
            drawClamp(painter, QPoint(wiring.leads.front().x, groundY - 18));
        break;
    case Target::Clamps:
        drawRod(painter, clampRodX);
        // The centres are 12 apart and each clamp reaches 6 up and down, so the two outlines just
        // meet.
        drawClamp(painter, QPoint(clampRodX, groundY - 22));
        drawClamp(painter, QPoint(clampRodX, groundY - 10));
        break;
    case Target::FlexLoop:
        for (const Lead& lead : wiring.leads)
            drawRod(painter, lead.x);
        painter.setPen(QPen(QColor(0x20, 0x60, 0x20), 2));
        painter.setBrush(Qt::NoBrush);
        // The loop is drawn around the rod of the E lead, which ends at the same x.
        painter.drawEllipse(QPointF(clampRodX, groundY - 20), 22, 8);
        break;
    }
}
