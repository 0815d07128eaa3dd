/*
 * Builds the Guess dialog over the document's fits and runs a guess whenever Apply or OK calls
 * Save. ShowFit enables the guess text and every button outside the reject role only when the
 * selected fit's type can be guessed, and refills the hint and the default guess text. Save runs
 * GuessFit on a worker thread through GuessWithStop while a modal progress box offers Stop. It
 * remembers the fit index and text it last applied, so a second Save with the same pair returns at
 * once.
 */
#include "gui/guessdlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <stop_token>
#include <thread>
#include <utility>

#include "analysis/guess.h"
#include "analysis/guessrequest.h"
#include "document/pelkodoc.h"
#include "gui/fitcombo.h"
#include "texts/guesstext.h"

namespace {

// GuessFit on a thread of its own while the window stays live: "auto" fits
// a model per count, which on large data takes long, and Stop ends them.
GuessResult GuessWithStop(Cfit &fit, const std::string &text, QWidget *parent) {
  // The stop source, the done flag and the result are locals shared with the worker by reference;
  // joining before return keeps them alive for the worker's whole run.
  std::stop_source stop;
  std::atomic<bool> done{false};
  GuessResult result;
  std::jthread worker([&] {
    result = GuessFit(fit, text, stop.get_token());
    done = true;
  });
  // A range of 0 to 0 shows a busy indicator, and the box appears only when the guess takes longer
  // than 500 ms.
  QProgressDialog progress(QStringLiteral("Guessing..."), QStringLiteral("Stop"), 0, 0, parent);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  progress.setValue(0);
  QEventLoop loop;
  QTimer poll;
  // Every 20 ms the timer passes a Stop press on to the token and ends the local loop once the
  // worker has finished.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (progress.wasCanceled()) stop.request_stop();
    if (done) loop.quit();
  });
  poll.start(20);
  // When the worker has already finished, the loop is skipped.
  if (!done) loop.exec();
  // After Stop, this waits until GuessFit sees the token and returns.
  worker.join();
  return result;
}

}  // namespace

CpelkoGuessDlg::CpelkoGuessDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent,
                               int fitIndex)
    : CpelkoEditDlg(QStringLiteral("Guess"), parent), doc(doc) {
  AddApply(std::move(repaint));

  fitCombo = new QComboBox;
  fitCombo->setObjectName(QStringLiteral("fitCombo"));
  typeLabel = new QLabel;
  typeLabel->setObjectName(QStringLiteral("typeLabel"));
  hintLabel = new QLabel;
  hintLabel->setObjectName(QStringLiteral("hintLabel"));
  hintLabel->setWordWrap(true);
  guessEdit = new QLineEdit;
  guessEdit->setObjectName(QStringLiteral("guessEdit"));
  outcomeEdit = new QPlainTextEdit;
  outcomeEdit->setObjectName(QStringLiteral("outcomeEdit"));
  outcomeEdit->setReadOnly(true);
  // The BIC table lines up in a fixed-pitch font.
  outcomeEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Name :"), fitCombo);
  form->addRow(QStringLiteral("Type :"), typeLabel);
  form->addRow(QStringLiteral("Guess :"), guessEdit);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(hintLabel);
  layout->addWidget(outcomeEdit, 1);
  layout->addWidget(Buttons());
  resize(460, 340);

  FillFitCombo(*fitCombo, *doc.fitlib);
  // An index out of range keeps the last fit that FillFitCombo selected.
  if (fitIndex >= 0 && fitIndex < fitCombo->count()) fitCombo->setCurrentIndex(fitIndex);
  ShowFit();
  // Connected after the first ShowFit, so that call is the only one made while building the
  // dialog.
  connect(fitCombo, &QComboBox::currentIndexChanged, this, &CpelkoGuessDlg::ShowFit);
}

void CpelkoGuessDlg::ShowFit() {
  Cfit *fit = doc.fitlib->GetFit(fitCombo->currentIndex());
  const bool canGuess = fit && CanGuess(fit->GetType());
  for (QAbstractButton *button : Buttons()->buttons()) {
    // Buttons outside the reject role are disabled for a fit that cannot be guessed, so Cancel
    // stays usable.
    if (Buttons()->buttonRole(button) != QDialogButtonBox::RejectRole) button->setEnabled(canGuess);
  }
  guessEdit->setEnabled(canGuess);
  outcomeEdit->clear();
  if (!fit) {
    typeLabel->clear();
    guessEdit->clear();
    hintLabel->setText(
        QStringLiteral("There is no fit to guess for; make one with Fit > New Fit."));
    return;
  }
  typeLabel->setText(QString::fromLatin1(fit->GetType()));
  hintLabel->setText(QString::fromStdString(GuessHint(fit->GetType())));
  guessEdit->setText(QString::fromStdString(
      canGuess ? DefaultGuessText(fit->GetType(), fit->parm, fit->GetnExp()) : std::string()));
}

bool CpelkoGuessDlg::Save() {
  const int index = fitCombo->currentIndex();
  Cfit *fit = doc.fitlib->GetFit(index);
  // With no fit there is nothing to guess, and Save lets the dialog close.
  if (!fit) return true;
  const std::string text = guessEdit->text().toStdString();
  // Apply with "auto" on fit 2 and then OK with the same text guesses only once; a change of text
  // or fit guesses again.
  if (index == appliedFit && text == appliedText) return true;
  const GuessResult result = GuessWithStop(*fit, text, this);
  if (!result.Ok()) {
    outcomeEdit->setPlainText(QString::fromStdString(result.error));
    // A failed guess shows its reason and keeps the dialog open; the remembered pair is left as it
    // was.
    return false;
  }
  doc.SetModifiedFlag(true);
  appliedFit = index;
  appliedText = text;
  outcomeEdit->setPlainText(QString::fromStdString(
      GuessOutcomeText(result) + "The parameters are set; run a fit to refine them."));
  return true;
}
