#include "gui/aboutdlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget *parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About pelko"));

  auto *icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("iconLabel"));
  // The icon is rendered from the SVG resource at 48 by 48 pixels and top-aligned, so it lines up
  // with the first line of text.
  icon->setPixmap(QIcon(QStringLiteral(":/icons/pelko.svg")).pixmap(48, 48));
  icon->setAlignment(Qt::AlignTop);

  // The literal is joined with PELKO_VERSION at compile time, so that macro must expand to a
  // string literal.
  auto *version = new QLabel(QStringLiteral("pelko, Version " PELKO_VERSION), this);
  version->setObjectName(QStringLiteral("versionLabel"));
  auto *notice = new QLabel(QStringLiteral("Copyright (C) 2026 the pelko developers"), this);
  notice->setObjectName(QStringLiteral("noticeLabel"));

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto *text = new QVBoxLayout;
  text->addWidget(version);
  text->addWidget(notice);
  text->addStretch();
  auto *row = new QHBoxLayout;
  row->addWidget(icon);
  row->addSpacing(12);
  row->addLayout(text, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
  // SetFixedSize holds the dialog at its layout's size hint, so it cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}
