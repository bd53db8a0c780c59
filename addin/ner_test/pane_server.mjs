// A stand-in for the add-in server in browser tests and benchmarks: on
// 127.0.0.1 and a free port it answers the given pages by path, the
// dictionaries (/ner/data/…) from the folder the build made them in, every
// other path from the pane's folder, and 404 to what the folders lack (the
// compressed dictionaries, as the real server does).

import http from 'node:http';
import { readFile } from 'node:fs/promises';
import { DEFAULT_DATA_DIR } from '../web/ner/node.js';

const DATA_PATH = '/ner/data/';

// webDir: the pane's folder, ending in "/"; pages: path → HTML text;
// dataDir: the dictionaries' folder, ending in "/". Resolves to the
// listening server.
export function servePane(webDir, pages, dataDir = DEFAULT_DATA_DIR) {
  const server = http.createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (Object.hasOwn(pages, path)) {
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      res.end(pages[path]);
      return;
    }
    const type = path.endsWith('.js') ? 'application/javascript; charset=utf-8' : 'application/json; charset=utf-8';
    try {
      if (path.includes('..')) throw new Error('outside');
      const body = await readFile(path.startsWith(DATA_PATH)
        ? dataDir + path.slice(DATA_PATH.length) : webDir + path.slice(1));
      res.writeHead(200, { 'Content-Type': type });
      res.end(body);
    } catch {
      res.writeHead(404, { 'Content-Type': 'application/json; charset=utf-8' });
      res.end('{"error":"Файл не найден."}');
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}
