// Runs one browser test file once what it needs is there (see lib/setup.mjs): the check comes
// first, so a missing npm install or web build is reported as such and not as an import error.
//   node run.mjs offline.test.mjs
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { settings } from './lib/setup.mjs';

const here = (name) => fileURLToPath(new URL(name, import.meta.url));
const file = process.argv[2];
if (!file || !existsSync(here(file))) {
  console.error('usage: node run.mjs NAME.test.mjs');
  process.exit(2);
}
settings(here('node_modules/puppeteer-core/package.json'));
await import(here(file));
