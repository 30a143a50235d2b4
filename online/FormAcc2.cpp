// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/FormAcc2.h"

#include "core/AnsiText.h"
#include "core/GameState.h"
#include "core/TextTable.h"
#include "media/Canvas.h"
#include "media/Fonts.h"
#include "media/FormLink.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "online/ClubRequests.h"
#include "online/PhotoFetch.h"
#include "online/PhotoUpload.h"
#include "online/ServerConfig.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace vexil {

namespace {

// Edits the member's profile and photo. The Fields table drives the window: the constructor lays
// out an icon and an edit box for each row, Fill loads them from the record in env_, and
// ButtonOkIClick collects them into a new record, saves it and reads it back. The photo takes a
// path of its own: Image1Click checks and remembers a file, and ButtonOKFClick uploads it and
// fetches the club's copy. Each of the two action buttons is grey until there is something to
// send.
struct ProfileField {
    QByteArray TInfo14::*Value;
    const char *EditName;
    int MaxLength;
    TextId Hint;
    const char *Icon;
};

// Display order: the web site before Skype, unlike the record.
const std::array<ProfileField, TFAcc2::FieldCount> Fields = {{
    {&TInfo14::Name1, "EditName1", 20, TextId::YourName, "GAcName1"},
    {&TInfo14::Name2, "EditName2", 20, TextId::YourLastName, "GAcName2"},
    {&TInfo14::About, "EditAbout", 50, TextId::BriefInformationAboutYou, "GAcAbout"},
    {&TInfo14::Telephone, "EditTelephone", 20, TextId::YourPhoneNumber, "GAcTelephone"},
    {&TInfo14::EMailO, "EditEMail", 50, TextId::YourEMail, "GAcEMail"},
    {&TInfo14::WebSite, "EditWebSite", 50, TextId::YourWebSite, "GAcWebSite"},
    {&TInfo14::Skype, "EditSkype", 50, TextId::YourSkype, "GAcSkype"},
    {&TInfo14::OK, "EditOK", 50, TextId::YourOk, "GAcOK"},
    {&TInfo14::VK, "EditVK", 50, TextId::YourVk, "GAcVK"},
    {&TInfo14::Telegram, "EditTelegram", 50, TextId::YourTelegram, "GAcTelegram"},
    {&TInfo14::FaceBook, "EditFaceBook", 60, TextId::YourFacebook, "GAcFaceBook"},
    {&TInfo14::Twitter, "EditTwitter", 50, TextId::YourTwitter, "GAcTwitter"},
    {&TInfo14::Instagramm, "EditInstagramm", 50, TextId::YourInstagramm, "GAcInstagramm"},
    {&TInfo14::YouTube, "EditYouTube", 50, TextId::YourYouTube, "GAcYouTube"},
}};

// Two columns of 7 hold the 14 rows of Fields; a fifteenth would need a third entry in IconLeft
// and EditLeft.
constexpr int RowsPerColumn = 7;
// The seventh row starts at 5 + 6 * 35 = 215 and its icon ends at 247, just above Label1 at 255.
constexpr int RowStep = 35, FirstRowTop = 5;
constexpr int IconLeft[2] = {5, 255};
constexpr int EditLeft[2] = {40, 290};
constexpr int IconSize = 32, EditW = 200, EditH = 31;
// Leaves an even border: the area is 240 by 290, and a photo of the 200 by 250 pixels named in the
// notice leaves 20 on each side.
constexpr int PhotoLeft = 20, PhotoTop = 20; // inside the frame of the photo area
constexpr const char *Family = AccountLook::FontFamily;

} // namespace

// Fills nothing in yet; the texts and values come with the first showEvent. ChoosePhotoFile and
// Notice are set as replaceable functions, so Image1Click can run without a real file dialog.
TFAcc2::TFAcc2(const TAccountEnv &env, QWidget *parent)
    : TQuizDialog(parent, QStringLiteral("FAcc2"), ClientW, ClientH)
    , env_(env)
{
    FollowWindowMode(&env_.State);
    ChoosePhotoFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QStringLiteral("JPEG (*.jpg *.jpeg);;* (*)"));
    };
    Notice = [this](const QString &text) { ShowNotice(this, text); };

    const QFont editFont = [] {
        QFont font = CellHeightFont(QString::fromLatin1(Family), 16, true);
        font.setItalic(true);
        return font;
    }();
    for (int k = 0; k < FieldCount; ++k) {
        const ProfileField &field = Fields[k];
        const int column = k / RowsPerColumn;
        const int top = FirstRowTop + RowStep * (k % RowsPerColumn);
        // Skips the four letters of "Edit", so "EditName1" names the icon "IconName1". Each
        // EditName in the table must therefore start with "Edit".
        Icons[k] = new ImageControl(this, QStringLiteral("Icon") + QString::fromLatin1(field.EditName + 4));
        Icons[k]->setGeometry(IconLeft[column], top, IconSize, IconSize);
        Edits[k] = AddEdit(QString::fromLatin1(field.EditName), QRect(EditLeft[column], top, EditW, EditH));
        Edits[k]->setMaxLength(field.MaxLength);
        Edits[k]->setFont(editFont);
        // ButtonOkI is created further down; the handler reads the member only when a text
        // changes, and none does before then.
        connect(Edits[k], &QLineEdit::textChanged, this, [this] { ButtonOkI->setEnabled(true); });
    }
    // These names follow the order of Fields, so a row moved or inserted there has to be matched
    // here.
    EditName1 = Edits[0], EditName2 = Edits[1], EditAbout = Edits[2], EditTelephone = Edits[3];
    EditEMail = Edits[4], EditWebSite = Edits[5], EditSkype = Edits[6];
    EditOK = Edits[7], EditVK = Edits[8], EditTelegram = Edits[9], EditFaceBook = Edits[10];
    EditTwitter = Edits[11], EditInstagramm = Edits[12], EditYouTube = Edits[13];

    Label1 = AddLabel(QStringLiteral("Label1"), QRect(5, 255, 485, 40));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont labelFont = CellHeightFont(QString::fromLatin1(Family), 13, true);
    labelFont.setItalic(true);
    Label1->setFont(labelFont);

    Image1 = new ImageControl(this, QStringLiteral("Image1"));
    Image1->setGeometry(500, 5, 240, 290);
    Image1->setCursor(Qt::PointingHandCursor);

    const QFont buttonFont = CellHeightFont(QString::fromLatin1(Family), 16, true);
    ButtonOkI = AddButton(QStringLiteral("ButtonOkI"), QRect(5, 305, 735, 45));
    ButtonOKF = AddButton(QStringLiteral("ButtonOKF"), QRect(5, 350, 735, 45));
    ButtonCancel = AddButton(QStringLiteral("ButtonCancel"), QRect(5, 395, 735, 45));
    for (TZuMQuizButton *button : {ButtonOkI, ButtonOKF, ButtonCancel}) {
        button->SetHeightSB(THeightSB::D45);
        button->SetGrayDis(true);
        button->setFont(buttonFont);
    }

    connect(ButtonOkI, &QPushButton::clicked, this, &TFAcc2::ButtonOkIClick);
    connect(ButtonOKF, &QPushButton::clicked, this, &TFAcc2::ButtonOKFClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Image1, &ImageControl::Clicked, this, &TFAcc2::Image1Click);
}

// Replaces each '$' and '~' by a space, so the length stays the same: "a$b~c" becomes "a b c". The
// text in the edit box itself is not changed.
QString TFAcc2::TextToSave(const QString &typed)
{
    QString text = typed;
    text.replace(QLatin1Char('$'), QLatin1Char(' '));
    text.replace(QLatin1Char('~'), QLatin1Char(' '));
    return text;
}

void TFAcc2::showEvent(QShowEvent *event)
{
    // Filled once only: a window hidden and shown again keeps what the player has typed and where
    // it was moved.
    if (firstPaint_) {
        firstPaint_ = false;
        Fill();
        if (const QScreen *desk = screen())
            move(desk->availableGeometry().center() - rect().center());
    }
    TQuizDialog::showEvent(event);
}

void TFAcc2::Fill()
{
    const GameState &s = env_.State;
    setWindowTitle(Text(TextId::MyAccount, s));
    Label1->setText(Text(TextId::ThisInformationMayBeVisibleToOtherClubMembers, s));
    ButtonOkI->setText(Text(TextId::UpdateInfo, s));
    ButtonOKF->setText(Text(TextId::RefreshPhoto, s));
    // The photo is chosen by clicking its frame; the grey button says so too.
    Image1->setToolTip(Text(TextId::ClickTheFrameToChooseAPhoto, s));
    ButtonOKF->setToolTip(Text(TextId::ClickTheFrameToChooseAPhoto, s));
    ButtonCancel->setText(Text(TextId::Close, s));

    const QColor buttonFace = palette().color(QPalette::Button);
    const TInfo14 &info = env_.Data.User.Info;
    for (int k = 0; k < FieldCount; ++k) {
        QImage &icon = Icons[k]->Picture();
        icon.fill(buttonFace);
        Canvas canvas(&icon);
        canvas.Draw(0, 0, LoadPngResource(QString::fromLatin1(Fields[k].Icon)));
        Icons[k]->update();
        Edits[k]->setToolTip(Text(Fields[k].Hint, s));
        Edits[k]->setText(FromAnsi(info.*Fields[k].Value));
        // setText leaves the cursor at the end, which would show only the tail of a text longer
        // than the box.
        Edits[k]->setCursorPosition(0);
    }
    DrawOwnPhoto();
    // Must come after the loop, since each setText that changes a box has switched the button on
    // through textChanged.
    ButtonOkI->setEnabled(false);
    ButtonOKF->setEnabled(false);
}

// The frame is drawn after the photo so that its border lies over the photo's edges.
void TFAcc2::DrawPhoto(const QImage &photo)
{
    QImage &area = Image1->Picture();
    area.fill(Qt::transparent);
    Canvas canvas(&area);
    canvas.Draw(PhotoLeft, PhotoTop, photo);
    canvas.Draw(0, 0, LoadPngResource(QStringLiteral("GAcFrame")));
    Image1->update();
}

// Without a loaded photo a picture chosen by sex is shown; any value but 'M' takes the second one.
void TFAcc2::DrawOwnPhoto()
{
    const TAccountData &data = env_.Data;
    if (data.OwnPhotoLoaded)
        DrawPhoto(data.OwnPhoto);
    else
        DrawPhoto(LoadPngResource(QString::fromLatin1(data.User.Sex == 'M' ? "GAcNoM" : "GAcNoF")));
}

// Sends the whole record, not just the changed fields, with each text passed through TextToSave
// first.
void TFAcc2::ButtonOkIClick()
{
    TInfo14 info;
    for (int k = 0; k < FieldCount; ++k)
        info.*Fields[k].Value = ToAnsi(TextToSave(Edits[k]->text()));
    const QByteArray &nick = env_.Data.User.Nick;
    // A refused save says nothing: the button stays for another try.
    if (!SaveProfile(env_.Http, env_.Config.AccountAddress(), nick, info))
        return;
    ButtonOkI->setEnabled(false);
    // The record kept in env_ is the one read back from the club rather than the one sent; the
    // edit boxes are not filled again.
    env_.Data.User.Info = ReadProfile(env_.Http, env_.Config.AccountAddress(), nick);
}

void TFAcc2::Image1Click()
{
    const QString file = ChoosePhotoFile();
    // A cancelled file dialog returns an empty name, and the earlier choice stays in force.
    if (file.isEmpty())
        return;
    QImage photo;
    // Naming the format makes the load fail for a file that is not JPEG inside, whatever its
    // extension. The size must match exactly; nothing is scaled.
    if (!photo.load(file, "JPEG") || photo.size() != QSize(PhotoW, PhotoH)) {
        Notice(Text(TextId::ThePhotoMustBeInJpgFormat200x250PixelsInSize, env_.State));
        return;
    }
    // Set only after both checks, so a refused file leaves the earlier choice and its preview
    // alone. Just the path is kept, and the upload works from it.
    PhotoFile = file;
    DrawPhoto(photo);
    ButtonOKF->setEnabled(true);
}

// Can be clicked only once Image1Click has accepted a file. A failed upload leaves the button on,
// so the same file can be sent again.
void TFAcc2::ButtonOKFClick()
{
    TAccountData &data = env_.Data;
    if (!UploadPhoto(PhotoFile, data.User.Nick, data.User.Pw, env_.Config.PhotoUploadCode)) {
        Notice(Text(TextId::FailedToUploadPhotoToServer, env_.State));
        return;
    }
    // Shows the photo as the club now returns it. If fetching fails, the flag turns false and
    // DrawOwnPhoto falls back to the picture for the sex.
    data.OwnPhotoLoaded = FetchPhoto(env_.Config, data.User.Nick, data.OwnPhoto);
    DrawOwnPhoto();
    ButtonOKF->setEnabled(false);
}

void ShowProfileEditor(const TAccountEnv &env, QWidget *parent)
{
    auto *editor = new TFAcc2(env, parent);
    // The editor deletes itself once closed, so the pointer must not be used after exec, which
    // blocks until then.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->exec();
}

} // namespace vexil
