// How long the value box takes to come up, beside the least possible program
// doing the same work: find the text's end (its first NUL), put its first
// 32 KiB into a plain text view in a dialog with an OK button, show it and
// paint it once. Both run alternately in one process on Qt's offscreen
// platform (unless QT_QPA_PLATFORM says otherwise); the table gives the
// median times and their ratio. Not part of the test command.
//   box_bench [REPETITIONS]

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/ProgramPath.h"
#include "ui/Application.h"
#include "ui/MessageBox.h"
#include "ui/TextBox.h"

using namespace iv;

namespace {

// Runs `show`, which puts up a modal box; returns the milliseconds until the
// box is up and painted, then closes it.
double TimeToShown(const std::function<void()>& show) {
  QElapsedTimer timer;
  double elapsed = 0;
  std::function<void()> whenUp;
  whenUp = [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) {
      QTimer::singleShot(0, whenUp);
      return;
    }
    box->repaint();
    elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    static_cast<QDialog*>(box)->reject();
  };
  QTimer::singleShot(0, whenUp);
  timer.start();
  show();
  return elapsed;
}

void LeastBox(const std::string& text) {
  const std::size_t end = std::min(std::string_view(text).find('\0'), text.size());
  QDialog box;
  auto* view = new QPlainTextEdit(&box);
  view->setReadOnly(true);
  view->setPlainText(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(std::min(end, kMaxShownBytes))));
  view->setFixedSize(640, 900);
  auto* ok = new QPushButton("OK", &box);
  auto* layout = new QVBoxLayout(&box);
  layout->addWidget(view);
  layout->addWidget(ok);
  box.exec();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string Repeated(std::string_view piece, std::size_t bytes) {
  std::string out;
  out.reserve(bytes);
  while (out.size() < bytes) out.append(piece.substr(0, bytes - out.size()));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TApplication application(ProgramFileName());

  struct Case {
    const char* name;
    std::string text;
  };
  std::vector<Case> cases;
  cases.push_back({"20 KB of words", Repeated("word ", 20 * 1024)});
  cases.push_back({"100 KB of lines", Repeated("a line\n", 100 * 1024)});
  cases.push_back({"10 MB of words", Repeated("ten megabytes of words ", 10 << 20)});
  cases.push_back({"10 MB one word", std::string(10 << 20, 'x')});
  cases.push_back({"1 GB one letter", std::string(std::size_t{1} << 30, 'v')});

  std::printf("%-18s %12s %12s %8s\n", "text", "box ms", "least ms", "ratio");
  for (const Case& c : cases) {
    std::vector<double> box, least;
    for (int i = 0; i < repetitions; ++i) {
      box.push_back(TimeToShown([&] { ShowMessage(c.text); }));
      least.push_back(TimeToShown([&] { LeastBox(c.text); }));
    }
    const double b = Median(box), l = Median(least);
    std::printf("%-18s %12.1f %12.1f %8.2f\n", c.name, b, l, b / l);
  }
  return 0;
}
