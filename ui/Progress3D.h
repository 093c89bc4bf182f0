#pragma once
// TRarBar: an upright box drawn in a simple three-dimensional view, filled
// from the bottom in proportion to a progress value, with the percentage
// written beside the filled part (the installer's unpacking progress).
//
// Geometry (pixels, inside the control): the box is 30 wide, its left edge at
// X and its top at Y; its height H is the control's height - Y - 5. The faces
// can fill H - 10 pixels; the filled height is
//   F = (Progress - Min) / ((Max - Min) / (H - 10)), rounded,
// then limited to 0..H - 10; the percentage is that unrounded height as a
// share of H - 10, rounded, and is not limited (below 0 or above 100 when
// Progress lies outside Min..Max). Both are 0 when H is 0 or Max = Min.
// A control too low for a fill (H - 10 <= 0) fills nothing and writes
// 100 × (Progress - Min) / (Max - Min), rounded; with H < 0 only the
// background is drawn.
//
// Colours are Windows colour values ($00BBGGRR, WinColors.h). Setting a
// colour scheme loads the whole colour set and the percentage's font colour.
#include <QWidget>

enum TRBColorScheme { rcPurpleBlue, rcAcid, rcLightGreen, rcLightBlue };

// The heights and percentage of one drawing.
struct TRarBarGeometry {
    int BoxHeight = 0;   // H
    int FillHeight = 0;  // F, limited to 0..H - 10
    qint64 Percent = 0;  // P, not limited
    bool Full = false;   // F reached H - 10 (and H - 10 > 0)
};

// The geometry of a box of the given control height.
TRarBarGeometry RarBarGeometry(int controlHeight, int y, int min, int max, int progress);

class TRarBar : public QWidget {
    Q_OBJECT
public:
    explicit TRarBar(QWidget *parent = nullptr);

    int Min() const { return m_min; }
    void SetMin(int value);
    int Max() const { return m_max; }
    void SetMax(int value);
    int Progress() const { return m_progress; }
    void SetProgress(int value);
    bool ShowPercentage() const { return m_showPercentage; }
    void SetShowPercentage(bool on);
    TRBColorScheme ColorScheme() const { return m_scheme; }
    void SetColorScheme(TRBColorScheme scheme);
    int X() const { return m_x; }
    void SetX(int value);
    int Y() const { return m_y; }
    void SetY(int value);
    // The control's background (clBtnFace by default).
    quint32 Color() const { return m_color; }
    void SetColor(quint32 color);
    // The percentage's colour; its font is the widget's font (bold by default).
    quint32 FontColor() const { return m_fontColor; }
    void SetFontColor(quint32 color);

    // The geometry of the drawing at the control's present height.
    TRarBarGeometry Geometry() const;

    // The colours of the faces and lines.
    quint32 TopColor = 0;
    quint32 SideColor1 = 0;
    quint32 SideColor2 = 0;
    quint32 EmptyColor1 = 0;
    quint32 EmptyColor2 = 0;
    quint32 EmptyFrameColor1 = 0;
    quint32 EmptyFrameColor2 = 0;
    quint32 BottomFrameColor = 0;
    quint32 BottomColor = 0;
    quint32 FilledFrameColor = 0;
    quint32 FilledColor = 0;
    quint32 FilledSideColor1 = 0;
    quint32 FilledSideColor2 = 0;
    quint32 EmptyLineColor = 0;
    quint32 FilledLineColor = 0;

    QSize sizeHint() const override { return QSize(60, 180); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_min = 0;
    int m_max = 100;
    int m_progress = 0;
    bool m_showPercentage = true;
    TRBColorScheme m_scheme = rcPurpleBlue;
    int m_x = 0;
    int m_y = 5;
    quint32 m_color;
    quint32 m_fontColor = 0;
};
