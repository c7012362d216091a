#include "data/teclas.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace kv {

TablaTeclas::TablaTeclas(QWidget* ventana, ModificadoresTeclas regla_)
    : QObject(ventana), regla(regla_), ventana_(ventana) {
  // The application's filter sees a key before the control it is meant for, so the window comes first.
  qApp->installEventFilter(this);
}

TablaTeclas::~TablaTeclas() { qApp->removeEventFilter(this); }

Qt::KeyboardModifiers TablaTeclas::modificadores(const QKeyEvent* k) {
  return k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

void TablaTeclas::agregar(int tecla, std::function<void()> accion) {
  acciones_[tecla].append({std::move(accion), false, {}});
}

void TablaTeclas::agregar(int tecla, Qt::KeyboardModifiers m, std::function<void()> accion) {
  // An exact entry is tried before the entry that follows the rule.
  acciones_[tecla].prepend({std::move(accion), true, m});
}

void TablaTeclas::quitar(int tecla) { acciones_.remove(tecla); }

void TablaTeclas::anteponer(int tecla, std::function<bool()> antes) { previas_[tecla].append(std::move(antes)); }

bool TablaTeclas::contiene(int tecla) const {
  // The key pressed alone: an entry under the window's rule, or one for the key without modifiers (Shift+F8 bound
  // leaves F8 unbound).
  const auto i = acciones_.constFind(tecla);
  if (i == acciones_.cend()) return false;
  for (const Accion& a : *i)
    if (!a.exacta || a.modificadores == Qt::NoModifier) return true;
  return false;
}

bool TablaTeclas::pasa_regla(Qt::KeyboardModifiers m) const {
  switch (regla) {
    case ModificadoresTeclas::Cualquiera:
      return true;
    case ModificadoresTeclas::Ninguno:
      return m == Qt::NoModifier;
    case ModificadoresTeclas::SinAltSolo:
      return !((m & Qt::AltModifier) && !(m & (Qt::ControlModifier | Qt::ShiftModifier)));
  }
  return false;
}

bool TablaTeclas::atender(QKeyEvent* k) {
  const Qt::KeyboardModifiers m = modificadores(k);
  if (auto p = previas_.constFind(k->key()); p != previas_.constEnd() && pasa_regla(m)) {
    const QList<std::function<bool()>> previas = *p;  // a copy: one may change the table
    for (const auto& f : previas)
      if (f()) {
        k->accept();
        return true;
      }
  }
  auto it = acciones_.constFind(k->key());
  if (it == acciones_.constEnd()) return false;
  std::function<void()> accion;
  for (const Accion& a : *it) {
    if (a.exacta ? a.modificadores == m : pasa_regla(m)) {
      accion = a.accion;  // a copy: the action may change the table or close the window
      break;
    }
  }
  if (!accion) return false;
  k->accept();
  if (ejecutor)
    ejecutor(accion);
  else
    accion();
  return true;
}

namespace {

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp inside a tab widget change its page, as Qt's tab widgets do,
// before the main window's MDI area takes Ctrl+Tab to go to another window. A grid keeps Ctrl+Tab for leaving it.
bool cambiar_pagina(QKeyEvent* k, QWidget* foco, QWidget* ventana) {
  const Qt::KeyboardModifiers m = TablaTeclas::modificadores(k);
  const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
  const bool pagina = k->key() == Qt::Key_PageDown || k->key() == Qt::Key_PageUp;
  if (!foco || !(m & Qt::ControlModifier) || (m & (Qt::AltModifier | Qt::MetaModifier)) || !(tab || pagina))
    return false;
  for (QWidget* w = foco; w && w != ventana->parentWidget(); w = w->parentWidget()) {
    if (tab && qobject_cast<QAbstractItemView*>(w)) return false;
    auto* t = qobject_cast<QTabWidget*>(w);
    if (!t || t->count() < 2) continue;
    const int paso = pagina ? (k->key() == Qt::Key_PageUp ? -1 : 1)
                            : (k->key() == Qt::Key_Backtab || (m & Qt::ShiftModifier) ? -1 : 1);
    int i = t->currentIndex();
    for (int n = 0; n < t->count(); ++n) {
      i = (i + paso + t->count()) % t->count();
      if (t->isTabEnabled(i) && t->isTabVisible(i)) {
        t->setCurrentIndex(i);
        break;
      }
    }
    // The control that had the keys went away with its page: the tab bar takes them.
    if (QWidget* f = QApplication::focusWidget(); !f || !f->isVisible()) t->tabBar()->setFocus(Qt::TabFocusReason);
    k->accept();
    return true;
  }
  return false;
}

}  // namespace

bool TablaTeclas::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  auto* w = qobject_cast<QWidget*>(o);
  if (!w || !ventana_ || (w != ventana_ && !ventana_->isAncestorOf(w))) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  // A cell being edited in a grid keeps Enter and Esc: they end the cell, not the window's work.
  QWidget* foco = QApplication::focusWidget();
  if (foco && (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
    // An editor lives on the viewport of its view.
    for (QWidget* p = foco; p && p != ventana_; p = p->parentWidget()) {
      QWidget* padre = p->parentWidget();
      auto* vista = padre ? qobject_cast<QAbstractItemView*>(padre->parentWidget()) : nullptr;
      if (vista && padre == vista->viewport()) return false;
    }
  }
  if (o == foco && cambiar_pagina(k, foco, ventana_)) return true;
  QPointer<TablaTeclas> vivo(this);
  if (atender(k)) return true;
  if (!vivo) return true;
  if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && modificadores(k) == Qt::NoModifier &&
      enter_como_tab) {
    QWidget* actual = foco && (foco == ventana_ || ventana_->isAncestorOf(foco)) ? foco : w;
    if (enter_como_tab(actual)) {
      QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
      QCoreApplication::sendEvent(actual, &tab);
      // A button beside a field (one a click does not focus) takes the focus by Tab, but Enter goes on past it to
      // the next field, as the typing flow has always gone.
      for (int n = 0; n < 50; ++n) {
        QWidget* f = QApplication::focusWidget();
        if (!f || f == actual || !ventana_->isAncestorOf(f) || !qobject_cast<QAbstractButton*>(f) ||
            (f->focusPolicy() & Qt::ClickFocus))
          break;
        QKeyEvent otro(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(f, &otro);
      }
      return true;
    }
  }
  return false;
}

bool es_campo_edicion(QWidget* w) {
  return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w);
}

}  // namespace kv
