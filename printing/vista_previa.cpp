/*
 * Shows a finished report one sheet at a time and turns buttons, fields and keys into page, zoom,
 * print and open actions. A report enters through StartPreview or LoadPreviewFile, which set
 * reporte_, go back to page 1 and redraw. Later moves pass through ir_a_pagina and set_zoom, which
 * keep pagina_ and zoom_ in range, and dibujar paints the sheet from those three members. Keys are
 * caught by an event filter on the application, installed while the window is shown, and teclas
 * decides which of them go on to the focused widget.
 */
#include "printing/vista_previa.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/dialogos.h"
#include "platform/programa.h"
#include "printing/instantanea.h"
#include "printing/sistema_impresion.h"

using kv::impresion::Instantanea;

namespace {

QToolButton* boton(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda) {
  auto* b = new QToolButton(padre);
  b->setObjectName(nombre);
  b->setText(texto);
  b->setToolTip(ayuda);
  // A click must not take the focus away from the page or zoom field.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// Pixels added to the right and bottom of the sheet's image, where its shadow shows.
constexpr int kSombra = 2;

}  // namespace

TFormMyPreview::TFormMyPreview(QWidget* padre) : QDialog(padre) {
  setObjectName(QStringLiteral("TFormMyPreview"));
  setWindowTitle(QStringLiteral("Vista preliminar"));

  btnPrimera = boton(this, "btnPrimera", "|<", QStringLiteral("Primera página"));
  btnAnterior = boton(this, "btnAnterior", "<", QStringLiteral("Página anterior"));
  btnSiguiente = boton(this, "btnSiguiente", ">", QStringLiteral("Página siguiente"));
  btnUltima = boton(this, "btnUltima", ">|", QStringLiteral("Ultima página"));
  btnAumentar = boton(this, "btnAumentar", "+", QStringLiteral("Aumentar zoom"));
  btnDisminuir = boton(this, "btnDisminuir", "-", QStringLiteral("Disminuir zoom"));
  btnImprimir = boton(this, "btnImprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir reporte"));
  btnAbrir = boton(this, "btnAbrir", QStringLiteral("Abrir"), QStringLiteral("Imprimir reporte"));
  btnCerrar = boton(this, "btnCerrar", QStringLiteral("Cerrar"), QStringLiteral("Cerrar"));

  auto* lbl_pag = new QLabel(QStringLiteral("Pág."), this);
  lblPageNo = new QLineEdit(this);
  lblPageNo->setObjectName("lblPageNo");
  lblPageNo->setMaximumWidth(60);
  Label1 = new QLabel(QStringLiteral("de 0"), this);
  Label1->setObjectName("Label1");
  auto* lbl_zoom = new QLabel(QStringLiteral("Zoom:"), this);
  DBNumberEditEh1 = new QSpinBox(this);
  DBNumberEditEh1->setObjectName("DBNumberEditEh1");
  // The range comes before the value: a new QSpinBox stops at 99 and would cut 100 down. It must
  // also match the limits in set_zoom, or the box would answer with another value and change the
  // zoom again.
  DBNumberEditEh1->setRange(10, 100);
  DBNumberEditEh1->setValue(100);

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName("ScrollBox1");
  ScrollBox1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  ScrollBox1->setBackgroundRole(QPalette::Dark);
  imagen_pagina = new QLabel;
  imagen_pagina->setObjectName("imagen_pagina");
  // The label was made without a parent; the scroll area takes ownership of it here.
  ScrollBox1->setWidget(imagen_pagina);

  auto* barra = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{btnPrimera, btnAnterior, lbl_pag, lblPageNo, Label1, btnSiguiente,
                                                    btnUltima, btnAumentar, btnDisminuir, lbl_zoom, DBNumberEditEh1,
                                                    btnImprimir, btnAbrir, btnCerrar})
    barra->addWidget(w);
  barra->addStretch(1);
  auto* l = new QVBoxLayout(this);
  l->addLayout(barra);
  l->addWidget(ScrollBox1, 1);

  connect(btnPrimera, &QToolButton::clicked, this, [this] { ir_a_pagina(1); });
  // Asking for page 0, or for one past the end, is fine: ir_a_pagina brings the number back into
  // range.
  connect(btnAnterior, &QToolButton::clicked, this, [this] { ir_a_pagina(pagina_ - 1); });
  connect(btnSiguiente, &QToolButton::clicked, this, [this] { ir_a_pagina(pagina_ + 1); });
  connect(btnUltima, &QToolButton::clicked, this, [this] { ir_a_pagina(paginas()); });
  connect(btnAumentar, &QToolButton::clicked, this, [this] { set_zoom(zoom_ + 10); });
  connect(btnDisminuir, &QToolButton::clicked, this, [this] {
    if (zoom_ > 10) set_zoom(zoom_ - 10);
  });
  connect(DBNumberEditEh1, &QSpinBox::valueChanged, this, [this](int v) {
    // set_zoom stores zoom_ before it writes to the box, so the signal that its own write causes
    // arrives with an equal value and stops here instead of drawing twice.
    if (v != zoom_) set_zoom(v);
  });
  // Fires on Enter and also when the field loses the focus. Text that is not a whole number leaves
  // the page as it is.
  connect(lblPageNo, &QLineEdit::editingFinished, this, [this] {
    bool ok = false;
    int n = lblPageNo->text().toInt(&ok);
    if (ok) ir_a_pagina(n);
  });
  connect(btnImprimir, &QToolButton::clicked, this, &TFormMyPreview::imprimir_reporte);
  connect(btnAbrir, &QToolButton::clicked, this, &TFormMyPreview::abrir_reporte);
  connect(btnCerrar, &QToolButton::clicked, this, &QDialog::close);

  setWindowState(windowState() | Qt::WindowMaximized);
}

TFormMyPreview::~TFormMyPreview() {
  // Needed besides hideEvent: when a visible window is destroyed, QWidget hides it only after this
  // class's part is gone, so the override above it no longer runs.
  qApp->removeEventFilter(this);
  kv::callar_hijos(this);
}

int TFormMyPreview::paginas() const { return reporte_ ? reporte_->paginas() : 0; }

// A file name wins over the report in memory. If the file cannot be read, no message appears here
// and reporte_ keeps what it had; with neither source the window shows "0 de 0".
void TFormMyPreview::StartPreview() {
  if (!ReportFileName.isEmpty()) {
    auto r = std::make_shared<Instantanea>();
    if (Instantanea::cargar(ReportFileName, *r)) reporte_ = r;
  } else {
    reporte_ = ReportStream;
  }
  pagina_ = 1;
  actualizar_paginas();
  dibujar();
}

bool TFormMyPreview::LoadPreviewFile(const QString& ruta) {
  // Reads into a new object, so a failed load leaves the report on screen, its page and the title
  // untouched.
  auto r = std::make_shared<Instantanea>();
  if (!Instantanea::cargar(ruta, *r)) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Error, windowTitle(),
                           QStringLiteral("No se pudo abrir el archivo de vista previa %1.").arg(ruta));
    return false;
  }
  reporte_ = r;
  ReportFileName = ruta;
  setWindowTitle(kv::nombre_programa() + " - [ " + QFileInfo(ruta).fileName() + " ]");
  pagina_ = 1;
  actualizar_paginas();
  dibujar();
  return true;
}

void TFormMyPreview::actualizar_paginas() {
  Label1->setText("de " + QString::number(paginas()));
  // pagina_ stays at 1 without a report, so the 0 has to be chosen here.
  lblPageNo->setText(QString::number(paginas() > 0 ? pagina_ : 0));
}

void TFormMyPreview::ir_a_pagina(int n) {
  // Besides having nothing to show, std::clamp needs its upper limit to be no lower than 1.
  if (paginas() == 0) return;
  n = std::clamp(n, 1, paginas());
  if (n != pagina_) {
    pagina_ = n;
    dibujar();
  }
  // Written even when the page did not change, to replace what the user typed: 99 in a report of 5
  // pages becomes 5.
  lblPageNo->setText(QString::number(pagina_));
}

void TFormMyPreview::set_zoom(int z) {
  zoom_ = std::clamp(z, 10, 100);
  if (DBNumberEditEh1->value() != zoom_) DBNumberEditEh1->setValue(zoom_);
  dibujar();
}

// The sheet size is in inches, so pixels are inches times ppp. At 96 dpi and 50 % zoom ppp is 48:
// a sheet of 8.5 by 11 gives 408 by 528 pixels, and 410 by 530 with the shadow.
void TFormMyPreview::dibujar() {
  if (!reporte_ || reporte_->paginas() == 0) {
    imagen_pagina->clear();
    return;
  }
  const double ppp = logicalDpiX() * zoom_ / 100.0;
  const QSizeF t = reporte_->tamano;
  QImage img(int(std::ceil(t.width() * ppp)) + kSombra, int(std::ceil(t.height() * ppp)) + kSombra,
             QImage::Format_ARGB32_Premultiplied);
  // Dots per inch to dots per metre, an inch being 0.0254 m: 48 becomes 1890.
  const int dpm = int(std::lround(ppp / 0.0254));
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  img.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is turned into a pixmap.
    QPainter p(&img);
    const QRect hoja(0, 0, img.width() - kSombra, img.height() - kSombra);
    // The shadow goes first; the white sheet then covers all of it but a strip at the right and
    // bottom.
    p.fillRect(hoja.translated(kSombra, kSombra), Qt::black);
    p.fillRect(hoja, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Pages count from 0 here, while pagina_ counts from 1.
    reporte_->reproducir(p, pagina_ - 1, ppp);
  }
  imagen_pagina->setPixmap(QPixmap::fromImage(img));
  // The scroll area does not resize its widget by itself, so the label's size is what gives the
  // scroll bars their range.
  imagen_pagina->resize(img.size());
}

void TFormMyPreview::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // On the application rather than on this window, so that keys are seen before whichever child
  // has the focus.
  qApp->installEventFilter(this);
}

void TFormMyPreview::hideEvent(QHideEvent* e) {
  qApp->removeEventFilter(this);
  QDialog::hideEvent(e);
}

bool TFormMyPreview::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(o);
    // Only widgets of this window count: a message box or file dialog opened from it is a window
    // of its own and keeps its keys.
    if (w && w->window() == this) return teclas(static_cast<QKeyEvent*>(e));
  }
  return QDialog::eventFilter(o, e);
}

// Scrolls by one view and turns the page only from the very bottom. With a maximum of 500 and a
// step of 300, position 400 goes to 500, and the next press opens the following page at 0.
void TFormMyPreview::bajar_pagina() {
  QScrollBar* v = ScrollBox1->verticalScrollBar();
  if (v->value() < v->maximum()) {
    v->setValue(std::min(v->value() + v->pageStep(), v->maximum()));
  } else if (pagina_ < paginas()) {
    ir_a_pagina(pagina_ + 1);
    v->setValue(0);
  } else {
    v->setValue(v->maximum());
  }
}

void TFormMyPreview::subir_pagina() {
  QScrollBar* v = ScrollBox1->verticalScrollBar();
  if (v->value() > 0) {
    v->setValue(std::max(v->value() - v->pageStep(), 0));
  } else if (pagina_ > 1) {
    ir_a_pagina(pagina_ - 1);
    // Lands at the bottom of the earlier page, so reading backwards carries on. All pages share
    // one size, so the maximum is the same after the turn.
    v->setValue(v->maximum());
  }
}

// True means the key is used up; false lets it go on to the focused widget.
bool TFormMyPreview::teclas(QKeyEvent* k) {
  QScrollBar* v = ScrollBox1->verticalScrollBar();
  QScrollBar* h = ScrollBox1->horizontalScrollBar();
  // Leaves out the keypad flag, so Page Down on the numeric keypad counts as unmodified.
  const Qt::KeyboardModifiers m =
      k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const bool libre = m == Qt::NoModifier || m == Qt::ControlModifier;
  switch (k->key()) {
    case Qt::Key_PageDown:
      if (!libre) return false;
      bajar_pagina();
      return true;
    case Qt::Key_PageUp:
      if (!libre) return false;
      subir_pagina();
      return true;
    case Qt::Key_Home:
      if (!libre) return false;
      v->setValue(0);
      return true;
    case Qt::Key_End:
      if (!libre) return false;
      v->setValue(v->maximum());
      return true;
    case Qt::Key_Down:
      if (!libre) return false;
      if (v->value() < v->maximum()) {
        v->setValue(std::min(v->value() + v->singleStep(), v->maximum()));
      } else if (pagina_ < paginas()) {
        ir_a_pagina(pagina_ + 1);
        v->setValue(0);
      }
      return true;
    case Qt::Key_Up:
      if (!libre) return false;
      if (v->value() > 0) {
        v->setValue(std::max(v->value() - v->singleStep(), 0));
      } else if (pagina_ > 1) {
        ir_a_pagina(pagina_ - 1);
        v->setValue(v->maximum());
      }
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      // Without Ctrl the arrows belong to the text caret of the fields. Ctrl moves the sheet by a
      // small step, Ctrl and Shift by a whole view.
      if (!(m & Qt::ControlModifier)) return false;
      const int signo = k->key() == Qt::Key_Left ? -1 : 1;
      const int paso = (m & Qt::ShiftModifier) ? h->pageStep() : h->singleStep();
      h->setValue(h->value() + signo * paso);
      return true;
    }
    case Qt::Key_Escape:
      close();
      return true;
    // The page field needs Enter to finish editing and Backspace to delete.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
      return false;
    default:
      break;
  }
  const QString t = k->text();
  // Keys that give no single printable character, such as Tab, pass through.
  if (t.size() != 1 || !t.at(0).isPrint()) return false;
  const QChar c = t.at(0);
  if (c == 'x') {
    close();
    return true;
  }
  if (c == 'e' || c == 'E') {
    ir_a_pagina(paginas());
    return true;
  }
  if (c == 'n' || c == 'N') {
    ir_a_pagina(pagina_ + 1);
    return true;
  }
  if (c == 'p' || c == 'P') {
    ir_a_pagina(pagina_ - 1);
    return true;
  }
  // Only what the page and zoom fields take reaches them.
  return !QStringLiteral("wWfF+-01234567890.").contains(c);
}

void TFormMyPreview::imprimir_reporte() {
  if (!reporte_) return;
  // Used when there is no ReportSystem; it lives until the end of the method, past the sending.
  QPrinter propia(QPrinter::HighResolution);
  QPrinter* p = ReportSystem ? ReportSystem->impresora_qt() : &propia;
  if (ReportSystem) ReportSystem->configurar(*p);
  // Offers the whole report as the range before the dialog opens, where the user may narrow it.
  p->setFromTo(1, paginas());
  if (!kv::dialogos().configurar_impresora(this, p)) return;
  if (!kv::impresion::enviar_a_impresora(*reporte_, *p))
    kv::dialogos().mensaje(this, kv::TipoMensaje::Error, windowTitle(),
                           QStringLiteral("No se pudo enviar el reporte a la impresora."));
}

void TFormMyPreview::abrir_reporte() {
  const QString ruta = kv::dialogos().archivo_abrir(this, QStringLiteral("Abrir"), QDir::homePath(),
                                                    QStringLiteral("Vista previa de reportes (*.ndr)"));
  if (!ruta.isEmpty()) LoadPreviewFile(ruta);
}
