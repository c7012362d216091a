#include "ui/campo_fecha.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

#include "data/dataset.h"
#include "platform/dialogos.h"
#include "ui/construir.h"

namespace kv::ui {

namespace {

const char* const kFormatoFecha = "yyyy/MM/dd";
constexpr int kLargo = 10;  // "yyyy/MM/dd"

bool es_separador(int i) { return i == 4 || i == 7; }

// The text as its eight places "dddd/dd/dd", a place not typed yet a space; a text of another shape (pasted, or
// the special text of an empty date) gives its digits in order.
QString a_mascara(const QString& t) {
  bool forma = t.size() == kLargo;
  for (int i = 0; forma && i < kLargo; ++i) forma = es_separador(i) ? t[i] == '/' : (t[i].isDigit() || t[i] == ' ');
  if (forma) return t;
  QString r = "    /  /  ";
  int i = 0;
  for (QChar c : t) {
    if (!c.isDigit()) continue;
    while (i < kLargo && es_separador(i)) ++i;
    if (i >= kLargo) break;
    r[i++] = c;
  }
  return r;
}

// No place typed: "    /  /  ".
bool sin_digitos(const QString& t) {
  for (QChar c : t)
    if (c.isDigit()) return false;
  return true;
}

QString texto_rechazo(const QString& texto, const QWidget* campo) {
  QString rotulo = rotulo_de(campo);
  if (rotulo.isEmpty()) rotulo = "Fecha";
  return QString("'%1' no es una fecha válida (aaaa/mm/dd) para el campo %2").arg(texto.trimmed(), rotulo);
}

// The field takes the keys back with its whole text selected, ready to be typed over.
void volver_al_campo(QDateEdit* campo) {
  QPointer<QDateEdit> c(campo);
  auto volver = [c] {
    if (!c || !c->isVisible()) return;
    c->setFocus(Qt::OtherFocusReason);
    c->selectAll();
  };
  volver();
  // After the message's window has given the keys back.
  QTimer::singleShot(0, campo, volver);
}

}  // namespace

CampoFecha::CampoFecha(QWidget* padre) : QDateEdit(padre) { setDisplayFormat(kFormatoFecha); }

std::optional<QDate> CampoFecha::fecha_escrita() const {
  const QString t = text();
  // A field that takes an empty date (shown as its special text) takes one emptied by keys too.
  if (!specialValueText().isEmpty() && (t == specialValueText() || sin_digitos(t))) return minimumDate();
  const QDate d = QDate::fromString(t.trimmed(), displayFormat());
  if (!d.isValid() || d < minimumDate() || d > maximumDate()) return std::nullopt;
  return d;
}

bool CampoFecha::focusNextPrevChild(bool siguiente) {
  // Tab goes to the next control, not to the next part of the date: the parts are typed over in their place.
  return QWidget::focusNextPrevChild(siguiente);
}

void CampoFecha::mostrar_texto(const QString& texto, int cursor) {
  QLineEdit* l = lineEdit();
  if (!specialValueText().isEmpty() && sin_digitos(texto)) {
    setDate(minimumDate());
    return;
  }
  const QDate d = QDate::fromString(texto, displayFormat());
  if (d.isValid() && d >= minimumDate() && d <= maximumDate()) {
    setDate(d);
    l->setCursorPosition(cursor);
    return;
  }
  // A date not whole yet (a day 35 on the way to 31, a place still empty) stays as typed: left to itself the
  // field would put the last date back at once.
  // Nor may the base's check of the text put another date in its place (a 30th of February as the 28th): the text
  // is set past it.
  const QSignalBlocker b(l);
  const QValidator* revision = l->validator();
  l->setValidator(nullptr);
  l->setText(texto);
  // The part the arrows step is the one the cursor is in.
  setCurrentSectionIndex(cursor <= 4 ? 0 : cursor <= 7 ? 1 : 2);
  l->setValidator(revision);
  l->setCursorPosition(cursor);
}

bool CampoFecha::editar(QKeyEvent* e) {
  QLineEdit* l = lineEdit();
  const QString antes = l->text();
  QString t = a_mascara(antes);
  int desde = l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
  int hasta = l->hasSelectedText() ? desde + l->selectedText().size() : desde;
  desde = std::clamp(desde, 0, kLargo);
  hasta = std::clamp(hasta, desde, kLargo);
  const QString x = e->text();
  const int k = e->key();
  const auto vaciar = [&t](int a, int b) {
    for (int i = a; i < b; ++i)
      if (!es_separador(i)) t[i] = ' ';
  };
  int cursor = desde;
  if (x.size() == 1 && x[0].isDigit()) {
    // A selection is typed over from its start, what else it held emptied.
    vaciar(desde, hasta);
    int p = desde;
    while (p < kLargo && es_separador(p)) ++p;
    // A full field takes nothing more.
    if (p >= kLargo) return true;
    t[p] = x[0];
    cursor = p + 1;
    while (cursor < kLargo && es_separador(cursor)) ++cursor;
  } else if (k == Qt::Key_Backspace) {
    if (hasta > desde) {
      vaciar(desde, hasta);
    } else {
      int p = desde - 1;
      while (p >= 0 && es_separador(p)) --p;
      if (p < 0) return true;
      t[p] = ' ';
      cursor = p;
    }
  } else if (k == Qt::Key_Delete) {
    if (hasta > desde) {
      vaciar(desde, hasta);
    } else {
      int p = desde;
      while (p < kLargo && es_separador(p)) ++p;
      if (p >= kLargo) return true;
      t[p] = ' ';
      cursor = p;
    }
  } else if (x.size() == 1 && (x[0] == '/' || x[0] == '-' || x[0] == '.')) {
    // A separator goes to the next part.
    const int barra = t.indexOf('/', desde);
    if (barra < 0) return true;
    cursor = barra + 1;
  } else {
    return false;
  }
  if (t == antes) {
    l->deselect();
    l->setCursorPosition(cursor);
    return true;
  }
  mostrar_texto(t, cursor);
  return true;
}

void CampoFecha::keyPressEvent(QKeyEvent* e) {
  const Qt::KeyboardModifiers m = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (!isReadOnly() && (m & ~Qt::ShiftModifier) == Qt::NoModifier) {
    if (editar(e)) {
      e->accept();
      return;
    }
    const QString x = e->text();
    // Anything else printable is no part of a date.
    if (x.size() == 1 && x[0].isPrint()) {
      e->accept();
      return;
    }
    // While the text is no whole date the cursor moves by itself: the base would put the last date back.
    const int k = e->key();
    if (!fecha_escrita() && (k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Home || k == Qt::Key_End)) {
      QLineEdit* l = lineEdit();
      const QSignalBlocker b(l);
      const int p = l->cursorPosition();
      l->deselect();
      l->setCursorPosition(k == Qt::Key_Home   ? 0
                           : k == Qt::Key_End  ? kLargo
                           : k == Qt::Key_Left ? std::max(p - 1, 0)
                                               : std::min(p + 1, kLargo));
      e->accept();
      return;
    }
  }
  QDateEdit::keyPressEvent(e);
}

void CampoFecha::focusInEvent(QFocusEvent* e) {
  // A text being mended stays as it is (the base would put the last date back).
  if (!isReadOnly() && !fecha_escrita()) {
    QAbstractSpinBox::focusInEvent(e);
    return;
  }
  QDateEdit::focusInEvent(e);
  // Reached by keys, the whole date is typed over from its start.
  const Qt::FocusReason r = e->reason();
  if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason) selectAll();
}

void CampoFecha::focusOutEvent(QFocusEvent* e) {
  if (isReadOnly() || fecha_escrita()) {
    // The date the text shows is the field's before the base reads the text again, with what it last held.
    if (const auto d = fecha_escrita(); d && !isReadOnly() && *d != date()) setDate(*d);
    QDateEdit::focusOutEvent(e);
    return;
  }
  // The text stays to be mended (the base would put the last date back in silence).
  QWidget::focusOutEvent(e);
  const Qt::FocusReason r = e->reason();
  const bool a_otro_control = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason ||
                              r == Qt::ShortcutFocusReason;
  if (!a_otro_control || avisando_ || !isVisible()) return;
  avisando_ = true;
  const QString texto = text();
  QPointer<CampoFecha> yo(this);
  QTimer::singleShot(0, this, [yo, texto] {
    if (!yo) return;
    kv::mostrar(texto_rechazo(texto, yo));
    if (!yo) return;
    yo->avisando_ = false;
    volver_al_campo(yo);
  });
}

QDate fecha_del_campo(QDateEdit* campo) {
  std::optional<QDate> d;
  if (auto* f = qobject_cast<CampoFecha*>(campo))
    d = f->fecha_escrita();
  else if (const QDate x = QDate::fromString(campo->text().trimmed(), campo->displayFormat()); x.isValid())
    d = x;
  if (d) return *d;
  kv::mostrar(texto_rechazo(campo->text(), campo));
  volver_al_campo(campo);
  throw kv::Abortar();
}

}  // namespace kv::ui
