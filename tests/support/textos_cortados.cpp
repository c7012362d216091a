#include "tests/support/textos_cortados.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QToolButton>

namespace kv::test {

namespace {

// The text as drawn: a single "&" marks the mnemonic and takes no room.
QString dibujado(QString t) {
  t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  t.remove('&');
  t.replace(QChar(1), '&');
  return t;
}

int ancho_texto(const QWidget* w, const QString& texto) {
  int r = 0;
  for (const QString& linea : dibujado(texto).split('\n')) r = std::max(r, w->fontMetrics().horizontalAdvance(linea));
  return r;
}

int alto_texto(const QWidget* w, const QString& texto) {
  return w->fontMetrics().height() * int(dibujado(texto).count('\n') + 1);
}

QString nombre(const QWidget* w) {
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QString linea(const QWidget* w, const QString& texto, QSize necesita, QSize tiene) {
  return QStringLiteral("%1 \"%2\": necesita %3×%4, tiene %5×%6")
      .arg(nombre(w), texto)
      .arg(necesita.width())
      .arg(necesita.height())
      .arg(tiene.width())
      .arg(tiene.height());
}

// The room a button's text gets inside its frame.
QRect contenido_boton(const QAbstractButton* b) {
  QStyleOptionButton o;
  o.initFrom(b);
  o.text = b->text();
  QStyle::SubElement e = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QCheckBox*>(b))
    e = QStyle::SE_CheckBoxContents;
  else if (qobject_cast<const QRadioButton*>(b))
    e = QStyle::SE_RadioButtonContents;
  else if (auto* p = qobject_cast<const QPushButton*>(b); p && p->autoDefault())
    o.features |= QStyleOptionButton::AutoDefaultButton;
  return b->style()->subElementRect(e, &o, b);
}

// Where the screen begins: the main window lies maximised on it.
QPoint origen_pantalla() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !qobject_cast<QDialog*>(w) && w->findChild<QMdiArea*>()) return w->mapToGlobal(QPoint(0, 0));
  return {};
}

// What the window shows of itself: an MDI child is cut by its area's viewport, a window of its own (or one a modal
// run shows inside its dialog) by the screen.
QRect visible_en_ventana(QWidget* ventana) {
  QRect r = ventana->rect();
  if (auto* m = qobject_cast<QMdiSubWindow*>(ventana->parentWidget()); m && m->mdiArea()) {
    QWidget* vp = m->mdiArea()->viewport();
    const QRect area(ventana->mapFrom(vp, QPoint(0, 0)), vp->size());
    return r & area;
  }
  const QRect pantalla(ventana->mapFromGlobal(origen_pantalla()), kPantalla);
  return r & pantalla;
}

// A field that is only read: one the keys never reach cannot be scrolled (a name, a code shown), and an amount
// shown is read whole.
bool solo_se_lee(const QLineEdit* e) {
  return e->isReadOnly() && e->echoMode() == QLineEdit::Normal &&
         (e->focusPolicy() == Qt::NoFocus || (e->alignment() & Qt::AlignRight));
}

int ancho_campo(const QLineEdit* e, const QString& texto) {
  QStyleOptionFrame o;
  o.initFrom(e);
  o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
  const QMargins m = e->textMargins();
  // QLineEdit's own margins: the frame, a 2-pixel inner margin on each side and its text margins.
  return e->fontMetrics().horizontalAdvance(texto) + 2 * o.lineWidth + 4 + m.left() + m.right();
}

}  // namespace

QStringList textos_cortados(QWidget* ventana) {
  QStringList r;
  const QRect visible = visible_en_ventana(ventana);
  for (QWidget* w : ventana->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(ventana) || w->window() != ventana->window()) continue;
    // Inside a scrolling view (grids, text panes) the view shows its contents by scrolling. The window's own
    // contents, once they scroll (the area "Desplazamiento"), are reached by scrolling, but each must still fit.
    bool desplazable = false, se_desplaza = false;
    for (QWidget* p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
      if (qobject_cast<QAbstractScrollArea*>(p)) {
        if (p->objectName() == QLatin1String("Desplazamiento") && p->parentWidget() == ventana)
          se_desplaza = true;
        else
          desplazable = true;
      }
    if (desplazable) continue;

    QString texto;
    QSize necesita, tiene;
    if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->text().isEmpty() || l->wordWrap() || Qt::mightBeRichText(l->text())) continue;
      texto = l->text();
      const int m = 2 * l->margin() + std::max(l->indent(), 0);
      necesita = QSize(ancho_texto(l, texto) + m, alto_texto(l, texto));
      tiene = l->contentsRect().size();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (b->text().isEmpty() || qobject_cast<QToolButton*>(b)) continue;
      texto = b->text();
      necesita = QSize(ancho_texto(b, texto), alto_texto(b, texto));
      tiene = contenido_boton(b).size();
      if (qobject_cast<QPushButton*>(b)) tiene.setHeight(b->height());
    } else if (auto* e = qobject_cast<QLineEdit*>(w); e && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
                                                      !qobject_cast<QComboBox*>(w->parentWidget())) {
      // A field that is only read (an amount, a name shown) cannot be scrolled, and one the user may change shows
      // its text whole until the user types in it: its width is the layout's too. A password shows no text.
      texto = e->text();
      const int ancho = solo_se_lee(e) || (!e->isReadOnly() && e->echoMode() == QLineEdit::Normal && !e->hasFocus())
                            ? ancho_campo(e, texto)
                            : 0;
      necesita = QSize(ancho, e->minimumSizeHint().height());
      tiene = QSize(e->width(), e->height());
    } else if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable()) {
      // A closed list shows its choice in its box.
      texto = c->currentText();
      if (texto.isEmpty()) continue;
      QStyleOptionComboBox o;
      o.initFrom(c);
      o.editable = false;
      o.currentText = texto;
      const QRect caja = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
      necesita = QSize(c->fontMetrics().horizontalAdvance(texto), c->fontMetrics().height());
      tiene = caja.size();
    } else {
      continue;
    }
    const QRect en_ventana(w->mapTo(ventana, QPoint(0, 0)), w->size());
    if (necesita.width() > tiene.width() || necesita.height() > tiene.height())
      r << linea(w, texto, necesita, tiene);
    else if (!se_desplaza && !visible.contains(en_ventana))
      r << linea(w, texto, en_ventana.size(), (visible & en_ventana).size()) + QStringLiteral(" (fuera de la vista)");
  }
  return r;
}

}  // namespace kv::test
