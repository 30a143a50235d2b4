#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include "online/ClubRecords.h"

namespace vexil {

class Canvas;
class HttpClient;
class ImageControl;
struct GameState;
struct ServerConfig;

// What the game knows of the club member and the club, read when the account dialog opens, at
// the sign-in and by the tabs' refresh buttons. It outlives the dialog (the main window holds it).
struct TAccountData {
    TZuMUser User;                // the current member; `User.Info` is the own profile
    TZuMTop10Table ClubTop;       // entry 0 is the best-rated member: the chairman
    bool ClubTopRead = false;
    TZuMGame Game;                // this game's record of the member; `Game.Place` from PostRating
    bool GameRecordRead = false;
    qint32 MemberCount = 0;
    bool MemberCountRead = false;
    QImage OwnPhoto;
    bool OwnPhotoLoaded = false;
    TInfo14 ChairmanInfo;
    QImage ChairmanPhoto;
    bool ChairmanPhotoLoaded = false;
};

// Everything a page of the account dialog works with.
struct TAccountEnv {
    GameState &State;
    HttpClient &Http;
    const ServerConfig &Config; // Config.AccountAddress(): the account script, deciphered per request
    TAccountData &Data;
};

// A tab of the account dialog: 702 × 452, an image filling it (drawn anew each time the tab
// is shown) and the tab's own buttons over it.
class TAccountPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int PageW = 702;
    static constexpr int PageH = 452;

    TAccountPage(const TAccountEnv &env, const QString &imageName, QWidget *parent = nullptr);
    // Draws the whole tab from the account data as it is now.
    virtual void Draw() = 0;

    ImageControl *Image;

protected:
    TAccountEnv env_;
};

// The look every tab shares.
namespace AccountLook {
inline const QColor RampTop{100, 100, 255};
inline const QColor RampBottom{100, 255, 255};
inline const QColor Yellow{255, 255, 100};
inline const QColor Pink{255, 100, 100};
inline const QColor Green{100, 255, 100};
inline const QColor Maroon{128, 0, 0};
inline constexpr const char *FontFamily = "Comic Sans MS";
} // namespace AccountLook

// The blue-to-cyan ramp over the whole tab image.
void DrawAccountFrame(Canvas &canvas);
// A band from `colour` at its top to white at its bottom (the yellow, pink and green bands).
void DrawAccountBand(const QColor &colour, int left, int top, int right, int bottom, Canvas &canvas);
// "Windows" at (30, 400) and "Android" at (622, 400), each in a red rounded frame.
void DrawPlatformMarks(QImage &image);
// A rating as the tabs show it: the nearest integer, halves to the even neighbour.
qint64 ShownRating(double rating);

} // namespace vexil
