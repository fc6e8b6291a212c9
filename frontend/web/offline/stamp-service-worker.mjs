// Writes the service worker into the served folder of the web build: sw.js from this folder
// with the version (a hash of every served file's name and bytes) and the list of files to
// keep. Run last, once everything else is in the folder.
//   node frontend/web/offline/stamp-service-worker.mjs SITE_DIR
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const WORKER = 'sw.js';

function servedFiles(site, folder = site) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return servedFiles(site, path);
    const name = relative(site, path).split(sep).join('/');
    return entry.isFile() && name !== WORKER ? [name] : [];
  }).sort();
}

function versionOf(site, files) {
  const hash = createHash('sha256');
  for (const name of files) hash.update(`${name}\0`).update(readFileSync(join(site, name)));
  return hash.digest('hex').slice(0, 16);
}

const site = process.argv[2];
if (!site) {
  console.error('usage: node stamp-service-worker.mjs SITE_DIR');
  process.exit(2);
}
const files = servedFiles(site);
if (!files.includes('index.html')) {
  console.error(`stamp-service-worker: ${site} has no index.html`);
  process.exit(1);
}
const version = versionOf(site, files);
const template = readFileSync(join(dirname(fileURLToPath(import.meta.url)), WORKER), 'utf8');
const worker = template
  .replace(`'@VANTOR_WEB_VERSION@'`, JSON.stringify(version))
  .replace(`'@VANTOR_WEB_FILES@'`, JSON.stringify(['./', ...files]));
writeFileSync(join(site, WORKER), worker);
console.log(`service worker: version ${version}, ${files.length + 1} entries`);
