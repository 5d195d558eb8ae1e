// Links of a local page with characters that a browser leaves unescaped ("[", "|", "{", "^",
// "\" and others), lone percent signs, spaces and non-ASCII text: Chromium makes of each the
// address that link_addresses.tsv records, and the shell's request path (behind the preview
// server) answers each with the landing page, not with an empty 400.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { landingFile, landingOrigin, localHost, openSession } from './preview_session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const origin = `http://${localHost}`;

// [link, address] pairs; the file holds each address without the origin.
const links = fs
    .readFileSync(path.join(here, 'link_addresses.tsv'), 'utf8')
    .split('\n')
    .filter((line) => line !== '' && !line.startsWith('#'))
    .map((line) => {
        const [link, tail] = line.split('\t');
        return [link, origin + tail];
    });

let session;
before(async () => {
    session = await openSession();
});
after(async () => {
    await session?.close();
});

test('Chromium makes the recorded address of each link', async () => {
    assert.ok(links.length >= 10, 'the table is read');
    const { context, page } = await session.newPage();
    await page.goto(landingOrigin);
    const made = await page.evaluate(
        (written) =>
            written.map((link) => {
                const anchor = document.createElement('a');
                anchor.href = link;
                return anchor.href;
            }),
        links.map(([link]) => link),
    );
    assert.deepEqual(
        links.map(([link], i) => [link, made[i]]),
        links,
        'link_addresses.tsv no longer matches this Chromium: record its addresses there',
    );
    await context.close();
});

test('each address gets the landing page from the shell', async () => {
    const landing = fs.readFileSync(landingFile, 'utf8');
    const { context, page, escaped } = await session.newPage();
    await page.goto(landingOrigin);
    const answers = await page.evaluate(
        (addresses) =>
            Promise.all(
                addresses.map(async (address) => {
                    const response = await fetch(address);
                    return [address, response.status, await response.text()];
                }),
            ),
        links.map(([, address]) => address),
    );
    for (const [address, status, text] of answers) {
        assert.equal(status, 200, address);
        assert.equal(text, landing, address);
    }
    assert.deepEqual(escaped, []);
    await context.close();
});

test('following such a link shows the landing page', async () => {
    const { context, page } = await session.newPage();
    await page.goto(landingOrigin);
    await page.evaluate(() => {
        const anchor = document.createElement('a');
        anchor.id = 'odd';
        anchor.href = '/a[1]|b?q={x}|y^z`w\\v[0]';
        anchor.textContent = 'odd';
        document.body.append(anchor);
    });
    const [response] = await Promise.all([page.waitForNavigation(), page.click('#odd')]);
    assert.equal(response.status(), 200, response.url());
    assert.equal(response.url(), `${origin}/a[1]%7Cb?q={x}|y^z\`w\\v[0]`);
    assert.equal(await page.textContent('h1'), 'Подключение к Quivo');
    await context.close();
});
