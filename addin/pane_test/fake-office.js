// A stand-in for Microsoft's hosted Office library, served to the pane in
// page tests in place of the real script. It keeps one Word document in
// memory (paragraphs of characters and inline pictures, and the selection)
// and offers the Office Common API and the Word API calls the pane makes.
//
// Like Word, values of loaded properties are readable only after
// context.sync(), and failures of queued operations surface at the next
// sync. Tests configure it before the page loads through
// window.__fakeOfficeConfig and drive it through window.FakeOffice:
//   host        host name reported at readiness ("Word"; anything else is another host)
//   ready       false: readiness is never reported
//   document    false: Office.context.document is missing
//   wordApi     false: only the Common API (no Word object)
//   desktop14   false: the requirement set WordApiDesktop 1.4 is not supported
//   getRange    false: the body offers no range by absolute positions
//   expandTo    false: ranges cannot be joined
//   paragraphs  the document's initial paragraphs
(function () {
  'use strict';
  const cfg = Object.assign({
    host: 'Word', ready: true, readyDelay: 0, document: true, wordApi: true,
    desktop14: true, getRange: true, expandTo: true, paragraphs: [''],
  }, window.__fakeOfficeConfig || {});

  // The document is a flat list of atoms: one character each ("\r" between
  // paragraphs) or one inline picture. Positions count atoms.
  const doc = { atoms: [], selection: null, ranges: new Set(), handlers: [], failures: {}, calls: [] };

  function charAtoms(text) {
    return Array.from(String(text)).flatMap((ch) => (ch.length === 2 ? [{ ch: ch[0] }, { ch: ch[1] }] : [{ ch }]));
  }

  function setParagraphs(paragraphs) {
    doc.atoms = charAtoms(paragraphs.join('\r'));
    doc.ranges.clear();
    doc.selection = track(0, 0);
  }

  function track(start, end) {
    const r = { start, end };
    doc.ranges.add(r);
    return r;
  }

  function textOf(start, end) {
    return doc.atoms.slice(start, end).map((a) => (a.pic ? '' : a.ch)).join('');
  }

  // Replaces the atoms in [start, end) and moves every tracked range along.
  function edit(start, end, atoms) {
    doc.atoms.splice(start, end - start, ...atoms);
    const delta = atoms.length - (end - start);
    for (const r of doc.ranges) {
      if (r.end <= start) continue;
      if (r.start >= end) {
        r.start += delta;
        r.end += delta;
      } else {
        r.start = Math.min(r.start, start);
        r.end = r.end >= end ? r.end + delta : start + atoms.length;
      }
    }
  }

  function takeFailure(op) {
    const message = doc.failures[op];
    if (message === undefined) return null;
    delete doc.failures[op];
    return message;
  }

  function officeError(message) {
    const e = new Error(message);
    e.name = 'RichApi.Error';
    e.code = 'GeneralException';
    return e;
  }

  function notLoaded(name) {
    return officeError("The property '" + name + "' is not available. Before reading the property's value, call the load method on the containing object and call \"context.sync()\" on the associated request context.");
  }

  function escapeXml(text) {
    return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
  }

  // The body as WordprocessingML paragraphs: text runs and inline pictures
  // with their descriptions. Pictures refer to relationship ids rIdPic1, rIdPic2…
  function bodyXml() {
    const paragraphs = [[]];
    for (const atom of doc.atoms) {
      if (!atom.pic && atom.ch === '\r') paragraphs.push([]);
      else paragraphs[paragraphs.length - 1].push(atom);
    }
    let picNo = 0;
    return paragraphs.map((atoms) => {
      let runs = '';
      let text = '';
      const flush = () => {
        if (text) runs += '<w:r><w:t xml:space="preserve">' + escapeXml(text) + '</w:t></w:r>';
        text = '';
      };
      for (const atom of atoms) {
        if (!atom.pic) {
          text += atom.ch;
          continue;
        }
        flush();
        picNo++;
        const p = atom.pic;
        const cx = Math.round((p.width || p.pxWidth * 0.75) * 12700);
        const cy = Math.round((p.height || p.pxHeight * 0.75) * 12700);
        runs += '<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">' +
          '<wp:extent cx="' + cx + '" cy="' + cy + '"/>' +
          '<wp:docPr id="' + picNo + '" name="Picture ' + picNo + '" descr="' + escapeXml(p.alt) + '"/>' +
          '<a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">' +
          '<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">' +
          '<pic:pic xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture">' +
          '<pic:nvPicPr><pic:cNvPr id="' + picNo + '" name="Picture ' + picNo + '" descr="' + escapeXml(p.alt) + '"/><pic:cNvPicPr/></pic:nvPicPr>' +
          '<pic:blipFill><a:blip r:embed="rIdPic' + picNo + '"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>' +
          '<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="' + cx + '" cy="' + cy + '"/></a:xfrm>' +
          '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>' +
          '</wp:inline></w:drawing></w:r>';
      }
      flush();
      return '<w:p>' + runs + '</w:p>';
    }).join('');
  }

  function packageXml() {
    return '<pkg:package xmlns:pkg="http://schemas.microsoft.com/office/2006/xmlPackage">' +
      '<pkg:part pkg:name="/word/document.xml"><pkg:xmlData><w:document ' +
      'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" ' +
      'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" ' +
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">' +
      '<w:body>' + bodyXml() + '</w:body></w:document></pkg:xmlData></pkg:part></pkg:package>';
  }

  function pngSize(base64) {
    const bytes = atob(base64.slice(0, 44));
    const at = (i) => bytes.charCodeAt(i);
    if (bytes.slice(1, 4) !== 'PNG') throw officeError('Неверный формат изображения');
    return {
      width: ((at(16) << 24) | (at(17) << 16) | (at(18) << 8) | at(19)) >>> 0,
      height: ((at(20) << 24) | (at(21) << 16) | (at(22) << 8) | at(23)) >>> 0,
    };
  }

  // ---- the Word API ----

  class RequestContext {
    constructor() {
      this.pending = [];
      this.errors = [];
      this.document = new WordDocument(this);
    }

    track(object) {
      this.pending.push(object);
    }

    fail(message) {
      this.errors.push(officeError(message));
    }

    async sync() {
      await Promise.resolve();
      doc.calls.push('sync');
      const failure = takeFailure('sync');
      if (failure !== null) this.errors.push(officeError(failure));
      const pending = this.pending;
      this.pending = [];
      if (this.errors.length) {
        const error = this.errors[0];
        this.errors = [];
        throw error;
      }
      for (const object of pending) object._fill();
    }
  }

  class ClientObject {
    constructor(context) {
      this.context = context;
      this._values = {};
      this._want = [];
    }

    load(props) {
      const list = typeof props === 'string' ? props.split(',') : Array.isArray(props) ? props : Object.keys(props || {});
      this._want.push(...list.map((p) => p.trim()).filter(Boolean));
      this.context.track(this);
      return this;
    }

    _get(name) {
      if (!(name in this._values)) throw notLoaded(name);
      return this._values[name];
    }

    _fill() {
      for (const name of this._want) this._values[name] = this._read(name);
      this._want = [];
    }
  }

  class Range extends ClientObject {
    constructor(context, position) {
      super(context);
      this.position = position;
    }

    get text() { return this._get('text'); }
    get start() { return this._get('start'); }
    get end() { return this._get('end'); }

    _read(name) {
      if (name === 'text') return textOf(this.position.start, this.position.end);
      if (name === 'start') return this.position.start;
      if (name === 'end') return this.position.end;
      return undefined;
    }

    insertText(text, location) {
      doc.calls.push('insertText');
      if (location !== 'Replace') throw officeError('Only Replace is supported here');
      const failure = takeFailure('insertText');
      if (failure !== null) {
        this.context.fail(failure);
        return new Range(this.context, track(this.position.start, this.position.start));
      }
      const { start, end } = this.position;
      const atoms = charAtoms(text);
      edit(start, end, atoms);
      return new Range(this.context, track(start, start + atoms.length));
    }

    insertInlinePictureFromBase64(base64, location) {
      doc.calls.push('insertInlinePictureFromBase64');
      if (location !== 'Replace') throw officeError('Only Replace is supported here');
      const failure = takeFailure('insertPicture');
      const pic = { alt: '', title: '', width: 0, height: 0, base64, pxWidth: 0, pxHeight: 0 };
      if (failure !== null) {
        this.context.fail(failure);
        return new InlinePicture(this.context, pic);
      }
      const size = pngSize(base64);
      Object.assign(pic, { pxWidth: size.width, pxHeight: size.height, width: size.width * 0.75, height: size.height * 0.75 });
      edit(this.position.start, this.position.end, [{ pic }]);
      return new InlinePicture(this.context, pic);
    }

    search(text, options) {
      doc.calls.push('search');
      const results = new RangeCollection(this.context, searchIn(this.position, String(text), options || {}));
      const failure = takeFailure('search');
      if (failure !== null) results.error = failure;
      else if (String(text).length > 255) results.error = 'SearchStringInvalidOrTooLong';
      return results;
    }
  }

  if (cfg.expandTo) {
    Range.prototype.expandTo = function (other) {
      doc.calls.push('expandTo');
      const start = Math.min(this.position.start, other.position.start);
      const end = Math.max(this.position.end, other.position.end);
      return new Range(this.context, track(start, end));
    };
  }

  class RangeCollection extends ClientObject {
    constructor(context, positions) {
      super(context);
      this.positions = positions;
      this.error = null;
    }

    get items() { return this._get('items'); }

    load(props) {
      if (this.error) this.context.fail(this.error);
      return super.load(props);
    }

    _read(name) {
      if (name !== 'items') return undefined;
      return this.positions.map((p) => new Range(this.context, p));
    }
  }

  class InlinePicture {
    constructor(context, pic) {
      this.context = context;
      this.pic = pic;
    }

    set altTextDescription(value) { this.pic.alt = String(value); }
    get altTextDescription() { return this.pic.alt; }
    set width(value) {
      const failure = takeFailure('pictureSize');
      if (failure !== null) throw officeError(failure);
      this.pic.width = value;
    }
    get width() { return this.pic.width; }
    set height(value) { this.pic.height = value; }
    get height() { return this.pic.height; }
  }

  class ClientResult {
    constructor(read) {
      this._read = read;
      this._done = false;
    }

    get value() {
      if (!this._done) throw notLoaded('value');
      return this._result;
    }

    _fill() {
      this._result = this._read();
      this._done = true;
    }
  }

  class Body extends ClientObject {
    get text() { return this._get('text'); }

    _read(name) {
      return name === 'text' ? textOf(0, doc.atoms.length) : undefined;
    }

    getOoxml() {
      doc.calls.push('getOoxml');
      const result = new ClientResult(packageXml);
      this.context.track(result);
      return result;
    }
  }

  if (cfg.getRange) {
    Body.prototype.getRange = function (start, end) {
      doc.calls.push('getRange');
      if (typeof start !== 'number' || typeof end !== 'number' || start < 0 || end > doc.atoms.length || end < start) {
        this.context.fail('InvalidArgument');
        return new Range(this.context, track(0, 0));
      }
      return new Range(this.context, track(start, end));
    };
  }

  class WordDocument {
    constructor(context) {
      this.context = context;
      this.body = new Body(context);
    }

    getSelection() {
      const s = doc.selection;
      return new Range(this.context, track(s.start, s.end));
    }
  }

  // Non-overlapping matches of needle inside a range, as tracked positions.
  // Text with paragraph or cell marks never matches, as in Word, where those
  // marks need special search codes.
  function searchIn(position, needle, options) {
    if (!needle || /[\r\n\u000b\u0007]/.test(needle)) return [];
    // Paragraph marks are neither spaces nor punctuation to Word's search.
    const skip = (ch) => ch !== '\r' &&
      ((options.ignoreSpace && /\s/.test(ch)) || (options.ignorePunct && /[\p{P}\p{S}]/u.test(ch)));
    const fold = (ch) => (options.matchCase ? ch : ch.toLowerCase());
    const hay = [];
    for (let i = position.start; i < position.end; i++) {
      const atom = doc.atoms[i];
      if (atom.pic || skip(atom.ch)) continue;
      hay.push({ ch: fold(atom.ch), pos: i });
    }
    const want = Array.from(needle).filter((ch) => !skip(ch)).map(fold).join('');
    if (!want) return [];
    const found = [];
    for (let i = 0; i + want.length <= hay.length;) {
      let match = true;
      for (let j = 0; j < want.length; j++) {
        if (hay[i + j].ch !== want[j]) {
          match = false;
          break;
        }
      }
      if (match) {
        found.push(track(hay[i].pos, hay[i + want.length - 1].pos + 1));
        i += want.length;
      } else {
        i++;
      }
    }
    return found;
  }

  const Word = {
    InsertLocation: { replace: 'Replace', start: 'Start', end: 'End', before: 'Before', after: 'After' },
    async run(batch) {
      doc.calls.push('Word.run');
      const context = new RequestContext();
      return batch(context);
    },
  };

  // ---- the Common API ----

  const Status = { Succeeded: 'succeeded', Failed: 'failed' };
  function asyncResult(value, failure) {
    return failure === null
      ? { status: Status.Succeeded, value }
      : { status: Status.Failed, error: { message: failure } };
  }

  const commonDocument = {
    addHandlerAsync(type, handler, options, callback) {
      doc.handlers.push(handler);
      const cb = typeof options === 'function' ? options : callback;
      if (cb) cb(asyncResult(undefined, null));
    },
    getSelectedDataAsync(coercion, options, callback) {
      const cb = typeof options === 'function' ? options : callback;
      const failure = takeFailure('getSelectedData');
      setTimeout(() => cb(asyncResult(textOf(doc.selection.start, doc.selection.end), failure)), 0);
    },
    setSelectedDataAsync(text, options, callback) {
      const cb = typeof options === 'function' ? options : callback;
      const failure = takeFailure('setSelectedData');
      if (failure === null) {
        const { start, end } = doc.selection;
        const atoms = charAtoms(text);
        edit(start, end, atoms);
        doc.selection.start = doc.selection.end = start + atoms.length;
      }
      setTimeout(() => cb && cb(asyncResult(undefined, failure)), 0);
    },
  };

  const Office = {
    HostType: { Word: 'Word', Excel: 'Excel', PowerPoint: 'PowerPoint', Outlook: 'Outlook' },
    EventType: { DocumentSelectionChanged: 'documentSelectionChanged' },
    CoercionType: { Text: 'text', Ooxml: 'ooxml' },
    AsyncResultStatus: Status,
    context: {
      host: cfg.host,
      document: cfg.document ? commonDocument : undefined,
      requirements: {
        isSetSupported(name, version) {
          if (name === 'WordApiDesktop') return Boolean(cfg.desktop14) && Number(version) <= 1.4;
          if (name === 'WordApi') return Boolean(cfg.wordApi);
          return false;
        },
      },
    },
    onReady(callback) {
      return new Promise((resolve) => {
        if (!cfg.ready) return;
        setTimeout(() => {
          const info = { host: cfg.host, platform: 'PC' };
          if (callback) callback(info);
          resolve(info);
        }, cfg.readyDelay);
      });
    },
  };

  // ---- what the tests drive ----

  function fireSelectionChanged() {
    for (const handler of doc.handlers.slice()) {
      try {
        handler({ type: Office.EventType.DocumentSelectionChanged });
      } catch (e) {
        console.error(e);
      }
    }
  }

  window.FakeOffice = {
    setParagraphs,
    // Selects the n-th occurrence (from 0) of text in the document.
    select(text, occurrence = 0) {
      const all = doc.atoms.map((a) => (a.pic ? '\ufffc' : a.ch)).join('');
      let at = -1;
      for (let i = 0; i <= occurrence; i++) at = all.indexOf(text, at + 1);
      if (at < 0) throw new Error('not found: ' + text);
      doc.selection.start = at;
      doc.selection.end = at + text.length;
      fireSelectionChanged();
    },
    selectRange(start, end) {
      doc.selection.start = start;
      doc.selection.end = end;
      fireSelectionChanged();
    },
    selection: () => ({ start: doc.selection.start, end: doc.selection.end }),
    // Paragraph texts, a picture shown as its description in square brackets.
    paragraphs() {
      return doc.atoms.map((a) => (a.pic ? '[' + a.pic.alt + ']' : a.ch)).join('').split('\r');
    },
    pictures: () => doc.atoms.filter((a) => a.pic).map((a) => ({ ...a.pic })),
    bodyXml,
    // The next call of the named operation fails with the message.
    failNext(op, message) {
      doc.failures[op] = message;
    },
    calls: () => doc.calls.slice(),
    clearCalls() {
      doc.calls.length = 0;
    },
    handlerCount: () => doc.handlers.length,
  };

  setParagraphs(cfg.paragraphs);
  window.Office = Office;
  if (cfg.wordApi) window.Word = Word;
})();
