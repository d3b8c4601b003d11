// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/form1.h"

#include <QVector>

#include <array>

// The window's insides as its tests see them: the controls, the module state and the procedures,
// by the window's own names (Form1 makes this struct its friend). `window` is the window itself.
struct Form1Probe {
    // Binds references and copies nothing, so the probe is valid only while `form` lives; a window
    // made anew needs a new probe.
    explicit inline Form1Probe(Form1 &form);

    Form1 &window;

    // A reference to the window's own pointer, not a copy of it: if the window points it at
    // another control later, the probe follows.
    QLabel *&LabListTricks;
    ListBox *&ListTricks;
    QLineEdit *&Text1;
    QPlainTextEdit *&Text2;
    QLabel *&LabTrick;
    BoxShape *&Shape1;
    QLabel *&LabSolution;
    BoxShape *&Shape2;
    QPushButton *&cmdCopy;
    QPushButton *&cmdShowSolution;
    QPushButton *&cmdResetMatches;
    QLabel *&LabCoords;
    ClickLabel *&LabHelp;
    ClickLabel *&LabFormat;
    std::array<ImageSprite *, 16> &Image1;
    // Slots run from 0 to 63, and tests pass the same number to PlaceMatch as they use here.
    std::array<ImageSprite *, 64> &Image2;
    QAction *&AddTrick;
    QAction *&DeleteTrick;
    QAction *&HelpMatch;
    QAction *&MatchFormat;
    Surface *&surface;
    SpriteLayer *&layer;
    QMenuBar *&MenuRow1;
    QMenuBar *&MenuRow2;

    std::array<QString, 16> &IconFile;
    // Reads give the window's present value, and a write changes the window itself.
    qint16 &GrabX;
    qint16 &GrabY;
    qint16 &NumTricks;
    QStringList &TrickDesc;
    qint16 &SelIndex;
    // Counts from one where list rows count from zero: choosing row 2 gives 3.
    qint16 &TrickNum;
    QString &TrickInstr;
    qint16 &NumTrickMatches;
    QVector<sparvel::Placement> &TrickMatches;
    qint16 &NumSolMatches;
    QVector<sparvel::Placement> &SolMatches;

    // The `window.` is needed here and in the forwarders below: without it the call would name the
    // probe's own method and recurse without end.
    void Form_Load() { window.Form_Load(); }
    bool LoadTrickList() { return window.LoadTrickList(); }
    void ListTricks_Click() { window.ListTricks_Click(); }
    void cmdResetMatches_Click() { window.cmdResetMatches_Click(); }
    void cmdShowSolution_Click() { window.cmdShowSolution_Click(); }
    void cmdCopy_Click() { window.cmdCopy_Click(); }
    void HelpMatch_Click() { window.HelpMatch_Click(); }
    void MatchFormat_Click() { window.MatchFormat_Click(); }
    // `s` is the match's index in Image2. A ten-match answer laid out by LayOut uses 1 to 9 for
    // Shape1 and 10 for Shape2, then drags Image2[10]. False means the match could not be placed.
    bool PlaceMatch(const sparvel::Placement &p, int s, const BoxShape *box)
    {
        return window.PlaceMatch(p, s, box);
    }
    void CoachJudgeBoard() { window.CoachJudgeBoard(); }
    qint16 CountMatchesInBox(const BoxShape *box) const { return window.CountMatchesInBox(box); }
    // The caller supplies `count`, usually from CountMatchesInBox for the same box with no move in
    // between.
    QVector<sparvel::Placement> CaptureMatchesInBox(const BoxShape *box, qint16 count) const
    {
        return window.CaptureMatchesInBox(box, count);
    }
};

// A reference member must be bound here, so a new one added above without an initializer does not
// compile. `inline` lets several test sources include the header without duplicate definitions.
inline Form1Probe::Form1Probe(Form1 &form)
    : window(form), LabListTricks(form.LabListTricks), ListTricks(form.ListTricks),
      Text1(form.Text1), Text2(form.Text2), LabTrick(form.LabTrick), Shape1(form.Shape1),
      LabSolution(form.LabSolution), Shape2(form.Shape2), cmdCopy(form.cmdCopy),
      cmdShowSolution(form.cmdShowSolution), cmdResetMatches(form.cmdResetMatches),
      LabCoords(form.LabCoords), LabHelp(form.LabHelp), LabFormat(form.LabFormat),
      Image1(form.Image1), Image2(form.Image2), AddTrick(form.AddTrick),
      DeleteTrick(form.DeleteTrick), HelpMatch(form.HelpMatch), MatchFormat(form.MatchFormat),
      surface(form.surface), layer(form.layer), MenuRow1(form.MenuRow1), MenuRow2(form.MenuRow2),
      IconFile(form.IconFile), GrabX(form.GrabX), GrabY(form.GrabY), NumTricks(form.NumTricks),
      TrickDesc(form.TrickDesc), SelIndex(form.SelIndex), TrickNum(form.TrickNum),
      TrickInstr(form.TrickInstr), NumTrickMatches(form.NumTrickMatches),
      TrickMatches(form.TrickMatches), NumSolMatches(form.NumSolMatches),
      SolMatches(form.SolMatches)
{}
