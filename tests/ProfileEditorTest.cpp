// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "core/AnsiText.h"
#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "core/GameState.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "online/FormAcc2.h"
#include "online/HttpClient.h"
#include "online/PhotoUpload.h"
#include "online/ServerConfig.h"
#include "tests/ClubFixture.h"
#include "tests/TestClubServer.h"
#include "tests/TestSupport.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <thread>
#include <string>
#include <vector>

using namespace vexil;

namespace {

// Tests the profile editor and the photo upload behind it. Each editor test builds a signed-in
// club, opens a TFAcc2 on its environment, acts through clicks, keys or direct handler calls, and
// then looks at the widgets, the member's data, the kept notices and the requests that reached the
// club's test server. The upload tests check how enciphered settings become an FTP address, and
// send a real JPEG to a small FTP server that runs on its own thread. That server's record may be
// read once Finish has joined the thread.
constexpr QPoint PhotoMiddle(120, 145); // inside the frame, where only the photo shows

// Each field has a value of its own, so an edit box bound to the wrong field shows up in the
// comparison.
TInfo14 OwnProfile()
{
    TInfo14 info;
    info.Name1 = "Anna";
    info.Name2 = "Lee";
    info.About = "Flags of the sea";
    info.Telephone = "+44 20 0000";
    info.EMailO = "anna@example.org";
    info.WebSite = "www.example.org";
    info.Skype = "anna.lee";
    info.OK = "ok.ru/anna";
    info.VK = "vk.com/anna";
    info.Telegram = "@annalee";
    info.FaceBook = "facebook.com/anna";
    info.Twitter = "twitter.com/anna";
    info.Instagramm = "instagram.com/anna";
    info.YouTube = "youtube.com/@anna";
    return info;
}

// A member signed in to a club whose account script is the test server, with the editor's
// messages kept instead of shown.
struct ProfileClub : test::ClubFixture {
    // The nick set here is the one that appears as "nick=Ann" in the request bodies checked below.
    // Tests that need another sex or photo change the data before they create the editor.
    ProfileClub()
    {
        state.ClubState = ClubSignedIn;
        data.User.Nick = "Ann";
        data.User.Sex = 'W';
        data.User.Info = OwnProfile();
    }
    // Gives a path inside the fixture's directory without creating anything, which is how the
    // missing-file case gets its name.
    QString File(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The format argument decides what is written, not the file's ending, so a PNG can be stored
    // under a .jpg name.
    QString Picture(const char *name, int w, int h, const char *format, QColor colour = QColor(30, 140, 200)) const
    {
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(colour);
        picture.save(File(name), format);
        return File(name);
    }
};

// JPEG is lossy, so a colour read back from a photo may be a little off; each channel may differ
// by up to 11.
bool Near(QRgb pixel, const QColor &colour)
{
    return std::abs(qRed(pixel) - colour.red()) < 12 && std::abs(qGreen(pixel) - colour.green()) < 12
        && std::abs(qBlue(pixel) - colour.blue()) < 12;
}

// Just enough of an FTP server on 127.0.0.1 for one upload in passive mode: it takes any login,
// keeps the commands it got and the file stored, and gives up after a few seconds of silence.
class TinyFtpServer {
public:
    // Used in milliseconds for poll and divided by 1000 for the receive timeout, so a value that
    // is not a whole number of seconds would lose its fraction there.
    static constexpr int SilenceMs = 5000;

    // The socket is already listening before the thread starts, so a client may connect as soon as
    // the constructor returns and wait in the queue. If listening fails, no thread is started and
    // Port stays -1, which the tests check for first.
    TinyFtpServer()
    {
        listen_ = Listen(port_);
        if (listen_ >= 0)
            thread_ = std::thread([this] { Serve(); });
    }
    // The thread is joined before the listening socket is closed, because Serve may still be
    // waiting on it. Destroying a thread that is still joinable would end the whole program.
    ~TinyFtpServer()
    {
        Finish();
        if (listen_ >= 0)
            ::close(listen_);
    }
    // The running thread holds this object's address and the object owns a socket, so a copy would
    // share the descriptor and close it twice.
    TinyFtpServer(const TinyFtpServer &) = delete;
    TinyFtpServer &operator=(const TinyFtpServer &) = delete;

    int Port() const { return port_; }
    // Waits for the session to end; what it saw can be read after this.
    void Finish()
    {
        // The joinable test lets a test call Finish itself and the destructor call it again. The
        // join also makes everything the thread wrote visible to the caller, so the record needs
        // no lock.
        if (thread_.joinable())
            thread_.join();
    }

    // Filled by the server thread in order of arrival, one entry per command line without its line
    // end, for example "STOR Ann.jpg".
    std::vector<std::string> Commands;
    std::string Stored;

private:
    // Binds to port 0, so the system picks a free one and tests cannot collide on a fixed number;
    // getsockname then reads the choice back. The port is written on success alone, and on failure
    // the socket is closed and -1 returned.
    static int Listen(int &port)
    {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::listen(socket, 2) == 0
            && ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
            return socket;
        }
        if (socket >= 0)
            ::close(socket);
        return -1;
    }
    // Returns -1 on a timeout or an error. A listening value of -1 is ignored by poll, so the call
    // then just waits out the time. The accepted socket gets the same limit for its reads, which
    // keeps a silent client from blocking the thread, and with it Finish, for ever.
    static int AcceptWithin(int listening)
    {
        pollfd waiting{listening, POLLIN, 0};
        if (::poll(&waiting, 1, SilenceMs) <= 0)
            return -1;
        const int socket = ::accept(listening, nullptr, nullptr);
        timeval silence{SilenceMs / 1000, 0};
        if (socket >= 0)
            ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &silence, sizeof silence);
        return socket;
    }
    // MSG_NOSIGNAL matters when the client has already hung up: without it the send could raise
    // SIGPIPE and kill the test program.
    static void Say(int socket, const std::string &line)
    {
        const std::string sent = line + "\r\n";
        (void)!::send(socket, sent.data(), sent.size(), MSG_NOSIGNAL);
    }
    // Reads one byte at a time so that nothing behind the line end is taken from the socket. A
    // closed connection, an error or the timeout gives false, and a line begun but not ended is
    // then not recorded.
    static bool ReadLine(int socket, std::string &line)
    {
        line.clear();
        char c = 0;
        while (::recv(socket, &c, 1, 0) == 1) {
            if (c == '\n')
                return true;
            if (c != '\r')
                line += c;
        }
        return false;
    }
    // Serves a single control connection and then returns, so each upload in a test needs a server
    // of its own.
    void Serve()
    {
        const int control = AcceptWithin(listen_);
        if (control < 0)
            return;
        // Opened at the first EPSV or PASV and kept, so a client that tries one and falls back to
        // the other is told the same port.
        int dataListen = -1, dataPort = 0;
        Say(control, "220 ready");
        std::string line;
        while (ReadLine(control, line)) {
            // Recorded before the verb is looked at, so refused commands are kept as well; the
            // test for PORT and EPRT relies on that.
            Commands.push_back(line);
            // Without a space find gives npos and substr takes the whole line, which is how "QUIT"
            // and "PWD" come out right.
            const std::string verb = line.substr(0, line.find(' '));
            if (verb == "USER") {
                Say(control, "331 password please");
            } else if (verb == "PASS") {
                Say(control, "230 logged in");
            } else if (verb == "PWD") {
                Say(control, "257 \"/\"");
            } else if (verb == "CWD" || verb == "TYPE") {
                Say(control, "250 ok");
            } else if (verb == "EPSV" || verb == "PASV") {
                if (dataListen < 0)
                    dataListen = Listen(dataPort);
                // EPSV names the port alone, while PASV splits it into two bytes after the
                // address: port 40000 is sent as 156,64, since 156 x 256 + 64 = 40000.
                if (verb == "EPSV")
                    Say(control, "229 Entering Extended Passive Mode (|||" + std::to_string(dataPort) + "|)");
                else
                    Say(control, "227 Entering Passive Mode (127,0,0,1," + std::to_string(dataPort / 256) + ","
                                     + std::to_string(dataPort % 256) + ")");
            } else if (verb == "STOR") {
                // The 150 goes out before the accept. A client that has already connected is
                // waiting in the listening queue, so either order works.
                Say(control, "150 send it");
                const int data = AcceptWithin(dataListen);
                char buffer[4096];
                ssize_t got = 0;
                // The end of the file is marked by the client closing the data connection, when
                // recv gives 0; a timeout or error gives -1 and ends the loop too.
                while (data >= 0 && (got = ::recv(data, buffer, sizeof buffer, 0)) > 0)
                    Stored.append(buffer, size_t(got));
                if (data >= 0)
                    ::close(data);
                Say(control, "226 stored");
            } else if (verb == "QUIT") {
                Say(control, "221 bye");
                break;
            } else {
                // A definite refusal lets the client go on or give up at once instead of waiting
                // for an answer.
                Say(control, "502 not here");
            }
        }
        if (dataListen >= 0)
            ::close(dataListen);
        ::close(control);
    }

    int listen_ = -1;
    int port_ = -1;
    std::thread thread_;
};

} // namespace

TEST(ProfileEditor, OpensWithTheOwnProfileAndBothSavingButtonsOff)
{
    ProfileClub club;
    // Language 1 selects the Russian captions, tool tips and title expected below.
    club.state.LangIndex = 1;
    TFAcc2 editor(club.env, nullptr);
    editor.show();
    const TInfo14 info = OwnProfile();
    const std::vector<std::pair<QLineEdit *, QByteArray>> shown = {
        {editor.EditName1, info.Name1},       {editor.EditName2, info.Name2},         {editor.EditAbout, info.About},
        {editor.EditTelephone, info.Telephone}, {editor.EditEMail, info.EMailO},       {editor.EditWebSite, info.WebSite},
        {editor.EditSkype, info.Skype},       {editor.EditOK, info.OK},               {editor.EditVK, info.VK},
        {editor.EditTelegram, info.Telegram}, {editor.EditFaceBook, info.FaceBook},   {editor.EditTwitter, info.Twitter},
        {editor.EditInstagramm, info.Instagramm}, {editor.EditYouTube, info.YouTube},
    };
    // The profile holds ANSI bytes and the edits hold Unicode text, so values are converted before
    // they are compared.
    for (const auto &[edit, value] : shown)
        EXPECT_EQ(edit->text(), FromAnsi(value)) << edit->objectName().toStdString();
    // Web site before Skype, on the left; the services on the right.
    EXPECT_EQ(editor.EditWebSite->geometry(), QRect(40, 180, 200, 31));
    EXPECT_EQ(editor.EditSkype->geometry(), QRect(40, 215, 200, 31));
    EXPECT_EQ(editor.EditFaceBook->geometry(), QRect(290, 110, 200, 31));
    EXPECT_EQ(editor.EditFaceBook->maxLength(), 60);
    EXPECT_EQ(editor.EditName1->maxLength(), 20);
    EXPECT_EQ(editor.EditAbout->toolTip(), QStringLiteral("Краткая информация о Вас"));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Мой аккаунт"));
    EXPECT_EQ(editor.ButtonOkI->text(), QStringLiteral("Обновить информацию"));
    EXPECT_EQ(editor.ButtonOKF->text(), QStringLiteral("Обновить фото"));
    EXPECT_EQ(editor.ButtonCancel->text(), QStringLiteral("Закрыть"));
    EXPECT_FALSE(editor.ButtonOkI->isEnabled());
    EXPECT_FALSE(editor.ButtonOKF->isEnabled());
    // Where the photo is chosen is said on the frame and on the grey button.
    EXPECT_EQ(editor.Image1->toolTip(), QStringLiteral("Щёлкните по рамке, чтобы выбрать фотографию: jpg, 200x250 пикселей."));
    EXPECT_EQ(editor.ButtonOKF->toolTip(), editor.Image1->toolTip());
    // Opening the editor shows the data already held and asks the server for nothing.
    EXPECT_TRUE(club.server.Requests().empty());
}

// Without a photo of her own the member sees the placeholder of her sex; with one, the photo.
TEST(ProfileEditor, ShowsTheOwnPhotoOrThePlaceholderOfTheSex)
{
    const QColor photoColour(200, 60, 40);
    QImage photo(TFAcc2::PhotoW, TFAcc2::PhotoH, QImage::Format_RGB32);
    photo.fill(photoColour);
    struct Case {
        char sex;
        bool loaded;
        QRgb expected;
    };
    // The photo area begins at (20, 20) inside the frame, so the frame's point (120, 145) is the
    // placeholder's own (100, 125).
    const std::vector<Case> cases = {
        {'M', false, LoadPngResource(QStringLiteral("GAcNoM")).pixel(PhotoMiddle - QPoint(20, 20))},
        {'W', false, LoadPngResource(QStringLiteral("GAcNoF")).pixel(PhotoMiddle - QPoint(20, 20))},
        {'W', true, photoColour.rgb()},
    };
    for (const Case &c : cases) {
        ProfileClub club;
        club.data.User.Sex = c.sex;
        club.data.OwnPhotoLoaded = c.loaded;
        // The photo is set in every case, so the two placeholder cases prove that OwnPhotoLoaded
        // decides and not whether an image is there.
        club.data.OwnPhoto = photo;
        TFAcc2 editor(club.env, nullptr);
        editor.show();
        EXPECT_EQ(editor.Image1->Picture().pixel(PhotoMiddle), c.expected) << c.sex << c.loaded;
        EXPECT_EQ(qAlpha(editor.Image1->Picture().pixel(5, 5)), 255) << "the frame lies over it";
    }
}

TEST(ProfileEditor, UpdateInfoSavesTheFieldsWithTheDelimitersAsSpacesAndReadsThemBack)
{
    ProfileClub club;
    // The server picks its answer by what the body contains, as saving and reading back go to the
    // same address.
    club.server.AnswerWhenBodyHas("/account", "labelinfosave", "ok");
    club.server.AnswerWhenBodyHas("/account", "labelinforead",
                                  "$Anna~Lee~a b c~1~e@x.org~site~sk~o~v~t~f~tw~i~y$");
    TFAcc2 editor(club.env, nullptr);
    editor.show();
    EXPECT_FALSE(editor.ButtonOkI->isEnabled());
    // Emptied first because the typed keys would otherwise be added to the text already there. The
    // typed '$' and '~' are the marks that frame and part the fields in the server's answer, so
    // sent as they are they would break the field borders.
    editor.EditAbout->clear();
    QTest::keyClicks(editor.EditAbout, QStringLiteral("a$b~c"));
    EXPECT_TRUE(editor.ButtonOkI->isEnabled()) << "an edit enables it";
    QTest::mouseClick(editor.ButtonOkI, Qt::LeftButton);

    const std::vector<test::RecordedRequest> requests = club.server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].Body.find("nick=Ann&labelinfosave=0&namei=Anna&name2=Lee&about=a b c&telephone="),
              std::string::npos)
        << requests[0].Body;
    EXPECT_NE(requests[0].Body.find("&website=www.example.org&skype=anna.lee&"), std::string::npos);
    EXPECT_EQ(requests[1].Body, "nick=Ann&labelinforead=0");
    EXPECT_FALSE(editor.ButtonOkI->isEnabled());
    EXPECT_EQ(club.data.User.Info.About, "a b c");
    // This value appears in the server's answer and not in the edit box, which held
    // "youtube.com/@anna", so it shows that the member's data comes from the read after the save.
    EXPECT_EQ(club.data.User.Info.YouTube, "y");
    EXPECT_TRUE(club.notices.isEmpty());
}

TEST(ProfileEditor, ARefusedSaveSaysNothingAndLeavesTheButtonOn)
{
    ProfileClub club;
    club.server.AnswerWhenBodyHas("/account", "labelinfosave", "error");
    TFAcc2 editor(club.env, nullptr);
    club.Watch(editor);
    editor.show();
    editor.EditName1->setText(QStringLiteral("Anya"));
    editor.ButtonOkIClick();
    EXPECT_EQ(club.server.Requests().size(), 1u) << "no read after a refused save";
    EXPECT_TRUE(editor.ButtonOkI->isEnabled());
    // The new name stays in the edit box; the member's data would change after an accepted save
    // and the read that follows it.
    EXPECT_EQ(club.data.User.Info, OwnProfile());
    EXPECT_TRUE(club.notices.isEmpty());
}

TEST(ProfileEditor, OnlyA200By250JpegIsTakenAsThePhoto)
{
    const QString refused = QStringLiteral("The photo must be in jpg format 200x250 pixels in size!");
    struct Case {
        const char *name;
        // A function rather than a path, because each case gets a new club and the file must lie
        // in that club's own directory.
        std::function<QString(ProfileClub &)> file;
        bool taken;
        QStringList notices;
    };
    const std::vector<Case> cases = {
        {"200x250 JPEG", [](ProfileClub &c) { return c.Picture("good.jpg", 200, 250, "JPEG"); }, true, {}},
        {"200x251 JPEG", [](ProfileClub &c) { return c.Picture("tall.jpg", 200, 251, "JPEG"); }, false, {refused}},
        {"250x200 JPEG", [](ProfileClub &c) { return c.Picture("wide.jpg", 250, 200, "JPEG"); }, false, {refused}},
        {"PNG named .jpg", [](ProfileClub &c) { return c.Picture("png.jpg", 200, 250, "PNG"); }, false, {refused}},
        {"damaged file",
         [](ProfileClub &c) {
             QFile file(c.File("broken.jpg"));
             file.open(QIODevice::WriteOnly);
             // The first bytes are those of a real JPEG, so a look at the signature would accept
             // the file; it has to be decoded to be refused.
             file.write("\xFF\xD8\xFF\xE0 not really a picture");
             return c.File("broken.jpg");
         },
         false, {refused}},
        {"missing file", [](ProfileClub &c) { return c.File("gone.jpg"); }, false, {refused}},
        {"cancelled", [](ProfileClub &) { return QString(); }, false, {}},
    };
    for (const Case &c : cases) {
        ProfileClub club;
        ASSERT_TRUE(club.dir.isValid());
        TFAcc2 editor(club.env, nullptr);
        club.Watch(editor);
        const QString file = c.file(club);
        // Stands in for the file dialog. An empty name means the player cancelled, which must
        // bring no notice, unlike a name that cannot be read.
        editor.ChoosePhotoFile = [file] { return file; };
        editor.show();
        const QRgb before = editor.Image1->Picture().pixel(PhotoMiddle);
        QTest::mouseClick(editor.Image1, Qt::LeftButton);
        EXPECT_EQ(club.notices, c.notices) << c.name;
        EXPECT_EQ(editor.ButtonOKF->isEnabled(), c.taken) << c.name;
        EXPECT_EQ(editor.PhotoFile, c.taken ? file : QString()) << c.name;
        const QRgb after = editor.Image1->Picture().pixel(PhotoMiddle);
        if (c.taken)
            EXPECT_TRUE(Near(after, QColor(30, 140, 200))) << c.name;
        else
            EXPECT_EQ(after, before) << c.name;
        // Choosing a photo changes the preview and PhotoFile; the member's own photo is not marked
        // as loaded by that.
        EXPECT_FALSE(club.data.OwnPhotoLoaded) << c.name;
    }
}

// After a good photo, a refused one changes nothing: the upload still takes the good one.
TEST(ProfileEditor, ARefusedChoiceKeepsThePhotoChosenBefore)
{
    ProfileClub club;
    TFAcc2 editor(club.env, nullptr);
    club.Watch(editor);
    editor.show();
    const QString good = club.Picture("good.jpg", 200, 250, "JPEG");
    // Green differs clearly from the first picture's colour, so a preview replaced by the refused
    // photo would fail the last check.
    const QString tall = club.Picture("tall.jpg", 200, 251, "JPEG", Qt::green);
    editor.ChoosePhotoFile = [good] { return good; };
    editor.Image1Click();
    editor.ChoosePhotoFile = [tall] { return tall; };
    editor.Image1Click();
    EXPECT_EQ(club.notices.size(), 1);
    EXPECT_EQ(editor.PhotoFile, good);
    EXPECT_TRUE(editor.ButtonOKF->isEnabled());
    EXPECT_TRUE(Near(editor.Image1->Picture().pixel(PhotoMiddle), QColor(30, 140, 200)));
}

TEST(ProfileEditor, AnUploadNobodyTakesIsToldAndChangesNothing)
{
    ProfileClub club;
    club.state.LangIndex = 1;
    const QByteArray host = "127.0.0.1:" + QByteArray::number(test::RefusingPort());
    // The variable holds the host in the same enciphered form as the settings. The object stays in
    // scope past the click, so the override is in force when the upload reads its settings.
    test::ScopedEnv installed(PhotoFtpHostVariable, EncodeText(host, AccountKey));
    TFAcc2 editor(club.env, nullptr);
    club.Watch(editor);
    editor.show();
    const QString good = club.Picture("good.jpg", 200, 250, "JPEG");
    editor.ChoosePhotoFile = [good] { return good; };
    editor.Image1Click();
    QTest::mouseClick(editor.ButtonOKF, Qt::LeftButton);
    // Checked right after the click with no waiting, so the test counts on the upload having ended
    // before the click returns.
    EXPECT_EQ(club.notices, QStringList{QStringLiteral("Не удалось загрузить фото на сервер!")});
    EXPECT_TRUE(editor.ButtonOKF->isEnabled()) << "the player may try again";
    EXPECT_FALSE(club.data.OwnPhotoLoaded);
    EXPECT_TRUE(club.data.OwnPhoto.isNull());
}

TEST(PhotoUpload, TheRemoteNameIsTheFolderTheNickAndJpgOnPort21UnlessTheHostSaysOtherwise)
{
    struct Case {
        const char *host;
        const char *folder;
        QByteArray nick;
        QString address;
    };
    // Port 21 is added when the host names none. Spaces become %20, and the ANSI nick is converted
    // so that its letters are escaped as UTF-8, two bytes for each Cyrillic one. An empty host
    // gives an empty address.
    const std::vector<Case> cases = {
        {"127.0.0.1", "photos/", "Ann", QStringLiteral("ftp://127.0.0.1:21/photos/Ann.jpg")},
        {"photos.example.org:2121", "", "Ann", QStringLiteral("ftp://photos.example.org:2121/Ann.jpg")},
        {"127.0.0.1", "club photos/", "Ann Lee", QStringLiteral("ftp://127.0.0.1:21/club%20photos/Ann%20Lee.jpg")},
        {"127.0.0.1", "photos/", ToAnsi(QStringLiteral("Борис")),
         QStringLiteral("ftp://127.0.0.1:21/photos/%D0%91%D0%BE%D1%80%D0%B8%D1%81.jpg")},
        {"", "photos/", "Ann", QString()},
    };
    for (const Case &c : cases) {
        PhotoFtpSettings settings;
        settings.PhotoFtpHost = EncodeText(c.host, AccountKey);
        settings.PhotoFtpFolder = EncodeText(c.folder, AccountKey);
        EXPECT_EQ(PhotoUploadAddress(settings, c.nick), c.address) << c.host << c.folder;
    }
}

TEST(PhotoUpload, AnFtpesHostAsksForTlsAndASchemeTheClubDoesNotServeGivesNoAddress)
{
    struct Case {
        const char *host;
        bool tls;
        QString address;
    };
    const Case cases[] = {
        {"ftpes://photos.example.org:2121", true, QStringLiteral("ftp://photos.example.org:2121/photos/Ann.jpg")},
        {"FTPES://photos.example.org", true, QStringLiteral("ftp://photos.example.org:21/photos/Ann.jpg")},
        {"ftpes://photos.example.org:2121/", true, QStringLiteral("ftp://photos.example.org:2121/photos/Ann.jpg")},
        {"ftp://photos.example.org:2121", false, QStringLiteral("ftp://photos.example.org:2121/photos/Ann.jpg")},
        {"photos.example.org:2121", false, QStringLiteral("ftp://photos.example.org:2121/photos/Ann.jpg")},
        // TLS from the first byte is not what the club serves: no address, so no upload at all.
        {"ftps://photos.example.org:990", false, QString()},
        {"http://photos.example.org", false, QString()},
        {"ftpes://", true, QString()},
    };
    for (const Case &c : cases) {
        PhotoFtpSettings settings;
        settings.PhotoFtpHost = EncodeText(c.host, AccountKey);
        settings.PhotoFtpFolder = EncodeText("photos/", AccountKey);
        EXPECT_EQ(PhotoUploadRequiresTls(settings), c.tls) << c.host;
        EXPECT_EQ(PhotoUploadAddress(settings, "Ann"), c.address) << c.host;
    }
}

TEST(PhotoUpload, BuiltInSettingsPointAtThisMachineAndTheEnvironmentOverridesThem)
{
    // Read before the overrides below are installed, so that it can serve as the value to compare
    // with.
    const PhotoFtpSettings builtIn = InstalledPhotoFtpSettings();
    EXPECT_EQ(PhotoUploadAddress(builtIn, "Ann"), QStringLiteral("ftp://127.0.0.1:21/photos/Ann.jpg"));
    EXPECT_EQ(DecodeText(builtIn.PhotoFtpUser, AccountKey), "vexil");
    EXPECT_NE(builtIn.PhotoFtpPassword, DecodeText(builtIn.PhotoFtpPassword, AccountKey)) << "kept enciphered";

    test::ScopedEnv host(PhotoFtpHostVariable, EncodeText("10.1.2.3", AccountKey));
    test::ScopedEnv password(PhotoFtpPasswordVariable, EncodeText("s3cret", AccountKey));
    const PhotoFtpSettings installed = InstalledPhotoFtpSettings();
    EXPECT_EQ(PhotoUploadAddress(installed, "Ann"), QStringLiteral("ftp://10.1.2.3:21/photos/Ann.jpg"));
    EXPECT_EQ(DecodeText(installed.PhotoFtpPassword, AccountKey), "s3cret");
    // The user was not overridden, so it must keep its built-in value beside the new host and
    // password: each setting falls back by itself.
    EXPECT_EQ(installed.PhotoFtpUser, builtIn.PhotoFtpUser);
}

// A file that is not a JPEG never leaves the machine: the server does not even see a connection.
TEST(PhotoUpload, OnlyAJpegFileIsSent)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(200, 250, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // A .jpg name on PNG content shows that the file's content is tested and not its ending.
    const QString png = folder.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(picture.save(png, "PNG"));
    test::SilentListener server;
    ASSERT_GT(server.Port(), 0);
    PhotoFtpSettings settings = InstalledPhotoFtpSettings();
    // Points at a port that really listens, so an attempted connection would be left waiting there
    // and be seen by the last check.
    settings.PhotoFtpHost = EncodeText("127.0.0.1:" + QByteArray::number(server.Port()), AccountKey);
    EXPECT_FALSE(UploadPhoto(png, "Ann", settings));
    EXPECT_FALSE(UploadPhoto(folder.filePath(QStringLiteral("missing.jpg")), "Ann", settings));
    EXPECT_FALSE(UploadPhoto(QString(), "Ann", settings));
    EXPECT_FALSE(server.HasWaitingConnection());
}

TEST(PhotoUpload, StoresTheFileUnderTheNickInPassiveMode)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(200, 250, QImage::Format_RGB32);
    picture.fill(QColor(90, 30, 160));
    const QString jpeg = folder.filePath(QStringLiteral("me.jpg"));
    ASSERT_TRUE(picture.save(jpeg, "JPEG"));
    QFile file(jpeg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    TinyFtpServer server;
    ASSERT_GT(server.Port(), 0);
    PhotoFtpSettings settings = InstalledPhotoFtpSettings();
    settings.PhotoFtpHost = EncodeText("127.0.0.1:" + QByteArray::number(server.Port()), AccountKey);
    // A password with a space checks that it reaches the server unescaped, as the PASS line below
    // shows.
    settings.PhotoFtpPassword = EncodeText("pass word", AccountKey);
    EXPECT_TRUE(UploadPhoto(jpeg, "Ann", settings));
    // Waits for the session to end; without it the server thread could still be adding to Stored
    // and Commands while they are read.
    server.Finish();

    EXPECT_EQ(server.Stored, bytes.toStdString());
    const std::vector<std::string> &said = server.Commands;
    // Compares whole lines, so "CWD photos" would not match a longer path, nor "STOR Ann.jpg" a
    // name with a folder in front.
    auto has = [&said](const std::string &command) {
        return std::find(said.begin(), said.end(), command) != said.end();
    };
    EXPECT_TRUE(has("USER vexil"));
    EXPECT_TRUE(has("PASS pass word"));
    EXPECT_TRUE(has("CWD photos"));
    EXPECT_TRUE(has("STOR Ann.jpg"));
    EXPECT_TRUE(has("TYPE I")) << "the photo goes as it is";
    EXPECT_TRUE(has("EPSV") || has("PASV"));
    // PORT and EPRT would ask the server to connect back to the client, which is active mode. The
    // rfind from position 0 is a test for the start of the line.
    for (const std::string &command : said)
        EXPECT_FALSE(command.rfind("PORT", 0) == 0 || command.rfind("EPRT", 0) == 0) << command;
    EXPECT_TRUE(has("QUIT")) << "the connection is closed after the store";
}

TEST(ProfileEditor, AStoredPhotoTurnsRefreshPhotoOff)
{
    ProfileClub club;
    TinyFtpServer server;
    ASSERT_GT(server.Port(), 0);
    const QByteArray host = "127.0.0.1:" + QByteArray::number(server.Port());
    test::ScopedEnv installed(PhotoFtpHostVariable, EncodeText(host, AccountKey));
    TFAcc2 editor(club.env, nullptr);
    club.Watch(editor);
    editor.show();
    const QString good = club.Picture("good.jpg", 200, 250, "JPEG");
    editor.ChoosePhotoFile = [good] { return good; };
    editor.Image1Click();
    ASSERT_TRUE(editor.ButtonOKF->isEnabled());
    QTest::mouseClick(editor.ButtonOKF, Qt::LeftButton);
    // Joins the server thread before Stored is compared with the file on disk.
    server.Finish();
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(server.Stored, file.readAll().toStdString());
    EXPECT_TRUE(club.notices.isEmpty());
    // A stored photo leaves nothing to send until another is chosen, whereas a failed upload keeps
    // the button on for a new try.
    EXPECT_FALSE(editor.ButtonOKF->isEnabled());
}
